#pragma once

#include "qel/XEventListener.h"
#include "qel/XLineInfo.h"
#include "qel/XLivenessToken.h"
#include "qel/find/XRam.h"
#include "qel/vistra/BaseGuiString.h"
#include "qel/vistra/MouseOverMark.h"
#include "qel/vistra/RendererText.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XActiveMark.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XStringListView.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace qel {

class XButton;
class XMenu;
class XProgressBar;

namespace viewText {

class XTextViewModel;

// The read-only viewer of a text of any size: the rows of an XTextViewModel
// (a mapped file, a text or a list of strings), optionally soft-wrapped to
// the view's width, painted by RendererText. It reports byte positions: the
// selection dragged with the mouse, the five marks under the mouse, the byte
// range in the viewport; it scrolls to a byte-range hit, and Control plus the
// wheel zooms. The current row, which the keys move, is framed while the view
// has the keyboard focus. GUI thread, except set_string (through BaseGuiString).
//
// Its rows are one line each and share one size, so where a row lies, which
// row is under a point and the scroll range are computed from the row count:
// setting a model of millions of rows or painting it never visits every row.
// The vertical scroll bar counts rows (its value is the top row); the
// horizontal one counts pixels. The list's item word wrap stays off.
class VISTRA_EXPORT XTextView : public XStringListView, public BaseGuiString
{
public:
    static constexpr int SELECTION_CATEGORY = 70;
    static constexpr std::uint64_t TEXT_LIMIT = 10000000;

    explicit XTextView(QWidget *parent = nullptr);
    ~XTextView() override;

    int sizeHintForRow(int row) const override;
    void scrollToRow(int row) override;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    // Typing never searches the rows: on a big file that would read all of
    // them on the GUI thread.
    void keyboardSearch(const QString &) override {}

    // Opens the file and shows it; false (logged) keeps the view as it was,
    // except for a file the system would not open or read: its rows are
    // not there to show, so the view empties and an overlay says why (the
    // file name, "cannot be read:" and the system's reason on a line of its
    // own, as loadFailure gives it), with "Reload" and "Close".
    // A file above the background threshold is indexed on the thread pool
    // while the view shows no rows under an overlay with the file name, the
    // progress and "Cancel"; true then means started, and listenerFileLoaded
    // tells the end. A later load, setText, close_file, cancelLoad or the
    // view's end stop it; an older load never replaces a newer one.
    bool loadFile(const QString &path, bool detectWrap);
    bool isLoading() const { return loading != nullptr; }
    // What the overlay says about the file that could not be read; empty
    // once the view shows something else.
    const QString &loadFailure() const { return failureText; }
    void cancelLoad();
    // Whether the rows of a big file are being rebuilt on the pool (wrap
    // switched, width changed while wrapped); the old rows stay meanwhile.
    bool isRebuilding() const { return rebuilding != nullptr; }
    // Files larger than this many bytes load and rebuild in the background (32 MiB).
    static void setBackgroundLoadThreshold(std::uint64_t bytes);
    static std::uint64_t backgroundLoadThreshold();
    void setText(const QString &text, bool takeOwnership);
    void close_file();
    void setModelTextView(XTextViewModel *model, bool takeOwnership);
    XTextViewModel *getTextViewModel();
    const XTextViewModel *getTextViewModel() const;
    void reset_model();
    void setWrap(bool on);
    bool isWrap() const { return wrap; }
    XTextView *set_args(const QString &text, XGrowable growable, unsigned fontPixels, bool standardSelection);
    void set_standard_selection_behaviour(int category);
    void setMultiSelect(bool on) { multiSelect = on; }
    bool isMultiSelect() const { return multiSelect; }
    void setDirectSelectFind(bool on) { directSelectFind = on; }
    bool isDirectSelectFind() const { return directSelectFind; }
    void set_selection_color(const QColor &colour) { colorSelection = colour; }
    QColor selection_color() const { return colorSelection; }
    void set_selection_1_to_invalid();
    QString getSelectedText(unsigned category) const;
    bool hasSelectedText(unsigned category) const;
    QString textFromMarkRam(const find::XRam &range) const;
    QString getText(unsigned limit) const;
    int count_lines() const;
    int count_real_lines() const;
    // The row record holding the position (the shared empty record without a model).
    const XLineInfo &lineInfoFromRamPos(std::uint64_t pos) const;
    // The byte position under the mouse and its character, or -1.
    std::int64_t ram_pos_from_mouse(const XMouseEvent &event, QChar &ch);
    void calc_mark_viewport(const XTextViewModel *model, find::XRam &range) const;
    void on_update_mark_viewport();
    void scrollToRam(const find::XRam &range);
    void showInfo(unsigned indent) const;
    void onMouseEnter(bool entered);
    void on_mouse_press(const XMouseEvent &event);
    void on_mouse_drag(const XMouseEvent &event);
    void on_mouse_release(const XMouseEvent &event);
    void on_roll_over(const XMouseEvent &event);
    // Opens the standard menu at the mouse (set_standard_selection_behaviour
    // makes it the view's context menu).
    void on_standard_context_menu();
    // The standard entries: "Copy '<first 8 characters>...'" with a selection,
    // "Copy all" ("Copy first 10 MB" for a longer text), a separator and the
    // checkable "Wrap Lines". Menus of the view's users may start from them.
    void addStandardContextMenu(XMenu &menu);
    // "Copy all", or "Copy first 10 MB" when the text is over TEXT_LIMIT bytes.
    QString copyAllTitle() const;
    // Puts the text, at most its first TEXT_LIMIT bytes cut at a whole
    // character, on the clipboard.
    void copyAll();
    void directSelFind(const QString &) {}

    // The painter and the layers the view's users fill.
    RendererText &renderer() { return rendererText; }
    find::XRamLayerGroup &layerGroupSearch() { return rendererText.layerGroupSearch; }
    find::XRamLayer &layerMouseOver() { return rendererText.layerMouseOver; }

    XEventListener<std::function<void(const MouseOverMark &)>> listenerMouseOverMark;
    XEventListener<std::function<void(const find::XRam &)>> listenerViewPort;
    XEventListener<std::function<void(const find::XRam &)>> listenerSelection;
    XEventListener<std::function<void(const XActiveMark &)>> listenerActiveMark;
    XEventListener<std::function<void(XTextView *)>> listenerFileLoaded;
    XEventListener<std::function<void(XTextView *)>> listenerModelReset;
    XEventListener<std::function<void(const QString &)>> listenerRowText;

    // setText(text, true); any thread through BaseGuiString::setString.
    void set_string(const QString &text) override;
    // The whole text, at most its first TEXT_LIMIT bytes (a longer one is logged).
    QString get_string() const override;

protected:
    // Hidden by the program (not minimised), a view of a big file lets go of
    // its mapping and line index; shown again, it loads the file anew at the
    // same place.
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QSize viewportSizeHint() const override;

private:
    struct LoadTask;
    struct RowPlan;
    struct RowLayout;

    // The size every row has: the delegate's for the last row, measured
    // once per layout and font.
    QSize rowSize() const;
    int rowCount() const;
    // The row at the top of the viewport (the vertical scroll value, kept within the rows).
    int topRow() const;
    // Rows that fit into the viewport whole (at least 1).
    int rowsInView() const;
    // The row whose band holds the viewport's y; may lie outside the rows.
    std::int64_t rowAtY(int y) const;
    // The character of the row under x, through the row's laid-out text kept
    // while the mouse stays on the row (a long row is shaped once, not per move).
    int charIndexAt(const QString &rowText, int x) const;

    // The row plan for the view's font and width now.
    RowPlan rowPlan(bool detectWrap) const;
    // Starts a build of the file's rows on the pool.
    std::shared_ptr<LoadTask> startBuild(const QString &path, std::uint64_t size, const RowPlan &plan);
    void startLoad(const QString &path, std::uint64_t size, bool detectWrap);
    void showUnreadableFile(const QString &path, const QString &reason);
    void startRebuild(unsigned rowBytes);
    void cancelRebuild();
    void pollLoad();
    void finishLoad(LoadTask &task);
    void finishRebuild(LoadTask &task);
    // Whether the shown model is a big file of the view's own, rebuilt on the pool.
    bool buildsInBackground(const XTextViewModel *model) const;
    // After a background build: rebuilds once more when the width or the
    // wrap changed meanwhile.
    void reconcileRows();
    // Shows a loaded file model: the steps after the model is opened.
    void showLoaded(XTextViewModel *model, bool detectWrap);
    // progress: the loading form (bar, "Cancel"); otherwise "Close" and,
    // with a file to read again, "Reload".
    void showOverlay(const QString &text, bool progress);
    void showUnreadable();
    void reload();
    // The range from a drag or release at the byte position p (character of n bytes).
    void selectTo(std::int64_t p, int n);
    void zoom(bool forward);
    // The bytes of the shown text (0 without a model or data).
    std::uint64_t textBytes() const;
    // The text, at most its first TEXT_LIMIT bytes, ending on a whole character.
    QString limitedText() const;

    RendererText rendererText;
    mutable QSize cachedRowSize;
    mutable QFont cachedRowFont;
    mutable std::unique_ptr<RowLayout> hoverRow;
    bool wrap = false;
    bool pressed = false;
    find::XRam rangeSelection;
    std::int64_t selectionAnchor = -1;
    bool multiSelect = false;
    bool directSelectFind = true;
    QColor colorSelection = QColor(Qt::cyan);
    bool ownsModel = false;
    std::shared_ptr<LoadTask> loading;
    std::shared_ptr<LoadTask> rebuilding;
    // A scroll asked while the file was still loading, done once it is.
    bool scrollAfterLoad = false;
    find::XRam scrollAfterLoadRange;
    // The big file let go while hidden, and the byte at the top of the view.
    QString releasedPath;
    bool releasedDetectWrap = false;
    std::int64_t releasedTopByte = -1;
    // A finished build wakes the view at once; dropped once the view is gone.
    XLivenessToken alive;
    QTimer *loadTimer = nullptr;
    // Merges the resizes of a wrapped big file into one rebuild.
    QTimer *resizeTimer = nullptr;
    // The model whose listenerUnreadable the view follows, and the entry.
    QPointer<XTextViewModel> followedModel;
    int unreadableEntry = 0;
    // What "Reload" opens.
    QString reloadPath;
    QString failureText;
    bool reloadDetectWrap = false;
    QWidget *overlay = nullptr;
    QLabel *overlayText = nullptr;
    XProgressBar *overlayBar = nullptr;
    XButton *overlayButton = nullptr;
    XButton *overlayReload = nullptr;
};

} // namespace viewText
} // namespace qel
