#pragma once

#include "qel/Logger.h"
#include "qel/XAtomic.h"
#include "qel/XError.h"
#include "qel/XEventListener.h"
#include "qel/vistra/AbstractWidgetContainer.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"
#include "qel/vistra/XGrowable.h"

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QIcon;
class QLayout;

namespace qel {

class XBrowser;
class XButton;
class XCheckBox;
class XColorLabel;
class XComboBox;
class XLabel;
class XLineEdit;
class XListBox;
class XMainPanel;
class XPanelTypeEditors;
class XProgressBar;
class XRadioButton;
class XSlider;
class XSplitter;
class XTabWidget;
class XTextEdit;
class XWidget2D;

// The layout container every window's content is built from: a frame with one
// Qt layout whose items are the panel's children, in layout order. Children
// change through add, insert, replace and remove, each with the same rules
// (duplicate check, optional growable policy, reparenting, listenerChanged);
// a null widget or a missing layout there is a programming error. GUI thread only.
//
// Like every framework widget the panel keeps its Qt class's meta-object (no
// Q_OBJECT), so style-sheet rules written for the Qt class (".QFrame{...}")
// apply to it; tests for framework classes use dynamic_cast.
class VISTRA_EXPORT XPanel : public AbstractWidgetContainer, public QFrame, public XEventPropagation<XPanel>
{
public:
    // No layout until set_args or one of the set_ layout operations.
    XPanel();
    explicit XPanel(QLayout *layout);
    // Vertical: a QVBoxLayout; every other value: a QHBoxLayout.
    explicit XPanel(Qt::Orientation orientation);
    explicit XPanel(bool vertical);
    ~XPanel() override;

    // ---- layout set-up -------------------------------------------------------
    // Second phase of a panel made without layout; call at most once. Margins
    // of all -1 and a negative spacing keep the layout's defaults.
    void set_args(Qt::Orientation orientation, XGrowable growable = NOT_GROWABLE,
        const QMargins &margins = QMARGINS_INVALID, int spacing = -1);
    // These replace the current layout; the children stay children of the panel.
    XPanel *set_horizontal_layout();
    XPanel *set_vertical_layout();
    XPanel *set_orientation(Qt::Orientation orientation);
    // A flow layout (rows that wrap at the panel's width) with the style's
    // margins and spacings.
    XPanel *set_flow_layout();
    XPanel *setMargins(const QMargins &margins);
    XPanel *setMargins(int left, int top, int right, int bottom);
    XPanel *setSpacing(int spacing);
    XPanel *setGrowable();
    bool isHorizontal() const;
    bool isVertical() const;

    // ---- adding, inserting, replacing, removing -----------------------------
    template <typename T>
    T *add(T *w, bool growable = false)
    {
        if (!w)
            nullPointerHandling(__FILE__, __LINE__, "w == NULL");
        if (!lay) {
            Logger::printToCout("XPanel::add, lay == nullptr !");
            nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
        }
        if (containsWidget(w)) {
            logError("XPanel::add, w already in container");
            return w;
        }
        appendToLayout(w, growable);
        return w;
    }
    QWidget *add_widget(QWidget *widget) override;
    // Box layouts insert at the index (past the end appends); others append.
    QWidget *insertAt(QWidget *w, unsigned index);
    // The old widget is detached (no parent), not deleted.
    QWidget *replace(QWidget *w1, QWidget *w2, bool growable);
    void removeAt(int index, bool deleteWidget);
    void removeLast(bool deleteWidget);
    // One listenerChanged for all, also on an empty panel.
    void removeAll(bool deleteWidget);
    void removeWidget(QWidget *w, bool deleteWidget);
    void removeSpacerLast();
    // Swaps two items of a box layout.
    void exchangeIndices(int index1, int index2);
    void exchangeIndicesLast2();
    void re_Layout(bool recursive);
    bool updateInGuiThread();

    // ---- factories ----------------------------------------------------------
    // A new T added through add_widget; with arguments, T's set_args follows.
    template <typename T>
    T *create()
    {
        T *component = new T();
        if (!component)
            nullPointerHandling(__FILE__, __LINE__, "component == NULL");
        add_widget(component);
        return component;
    }
    template <typename T, typename... Args>
    T *create(Args &&...args)
    {
        T *component = create<T>();
        component->set_args(std::forward<Args>(args)...);
        return component;
    }

    // ---- factory operations ---------------------------------------------------
    // Each makes one framework widget, configures it, adds it to this panel and
    // returns it (or the panel, for chaining). A tooltip is set only when it is
    // not empty; a panel without layout is a programming error.
    XBrowser *createBrowser(bool growable = true);
    XButton *createButton(const QIcon &icon, const QString &text, const QString &tooltip = QString());
    XButton *createButton(const QString &text, const QString &tooltip = QString());
    XButton *createButtonGrowable(const QString &text, const QString &tooltip = QString());
    XButton *createButtonIcon(const QString &text, const QString &iconPath, const QString &tooltip = QString());
    XButton *createButtonImageIcon(const QString &imagePath, const QString &tooltip, const QSize &size);
    XCheckBox *createCheckBox(const QString &text, bool checked, const QString &tooltip = QString());
    XColorLabel *createColorLabel(unsigned width = 0);
    XComboBox *createComboBox(const QString &tooltip = QString());
    XLabel *createLabel(const QString &text, bool bold = false);
    XLabel *createLabelBold(const QString &text);
    XLabel *createLabelGrowable(const QString &text, bool bold = false);
    // The line edit of a new row made of a label of that width and the edit.
    XLineEdit *createLabelLineEdit(const QString &labelText, unsigned labelWidth, const QString &text, bool readOnly);
    XLabel *createLabelPixmap(const QString &imagePath, const QSize &size);
    XPanel *createLine(bool vertical, unsigned thickness, const QColor &colour);
    XLineEdit *createLineEdit(const QString &text, bool growable = false);
    XPanel *createLineHorizontal(unsigned thickness, Qt::GlobalColor colour);
    XPanel *createLineVertical(unsigned thickness, Qt::GlobalColor colour);
    XListBox *createListBox(const QString &tooltip = QString());
    XPanel *createPanelFlow(bool growable = false);
    XPanel *createPanelHorizontal(bool growable = false);
    XPanel *createPanelVertical(bool growable = false);
    // Vertical inside a vertical box layout, else horizontal; no margins.
    XPanel *createPanelSub();
    // Margins of all -1 keep the form's own.
    XPanelTypeEditors *createPanelTypeEditors(bool vertical, bool growable, const QMargins &margins);
    XPanelTypeEditors *createPanelTypeEditorsHorz(const QMargins &margins);
    XPanelTypeEditors *createPanelTypeEditorsVert(const QMargins &margins);
    XProgressBar *createProgressBar(int minimum, int maximum, int value, Qt::Orientation orientation);
    XRadioButton *createRadioButton(const QString &text, bool nameFromText = false, const QString &tooltip = QString());
    XSlider *createSliderHorizontal(int minimum, int maximum, int value);
    XSlider *createSliderVertical(int minimum, int maximum, int value);
    XLabel *createSpacer();
    XLabel *createSpacer(const QColor &colour);
    // true: side by side; null widgets are skipped.
    XSplitter *createSplitter(bool horizontal, QWidget *first, QWidget *second, bool growable);
    XTabWidget *createTabWidget();
    XTextEdit *createTextEdit(const QString &text = QString());
    XWidget2D *createWidget2D();
    QWidget *create_dummy_layout_component(const QString &text, bool growable);
    void create_fix_height_spacer(int height);
    void create_fix_length_spacer(int length);

    // ---- queries ------------------------------------------------------------
    int countChildren() const;
    // Null for an item without widget; out-of-range indices log an ERROR.
    QWidget *widgetAt(int index) const;
    QWidget *widgetLast() const;
    int indexOfWidget(QWidget *w) const;
    bool containsWidget(QWidget *w) const;
    bool containsName(const QString &name) const;
    bool hasChild(const QString &name, bool recursive) const;
    std::vector<XPanel *> subPanels() const;
    XPanel *parentPanel() const;
    // This panel or the nearest widget above it that is a window's content panel.
    XMainPanel *getContentPanel();
    const XMainPanel *getContentPanel() const;
    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    bool hasName() const { return !objectName().isEmpty(); }
    bool isObjectName(const QString &name) const { return objectName() == name; }
    QRect rectGlobal() const;
    bool containsPointGlobal(const QPoint &p) const;
    QSize sizeOfVerticalContents() const;
    void adaptMinimumMaximumSize();

    // ---- appearance ---------------------------------------------------------
    // A one-rule background sheet replacing the panel's sheet.
    XPanel *setBackground(const QColor &colour);
    QColor background() const;
    // Nothing in the dark style.
    void setSunken();
    void set_transparent();
    // Not in the dark style: framework buttons among the children get the
    // roll-over sheet (red when checked); with recursive, child panels pass it
    // on one level down.
    void setRollOverStyle(const QColor &hover, const QColor &pressed, bool recursive);
    void set_col_flash(const QColor &colour) { colFlash = colour; }
    QColor get_col_flash() const { return colFlash; }
    // The flash colour now, the style's panel background after `ms`.
    void flash_alert(unsigned ms);
    // The colour now, after `ms` the panel background of the style in force
    // now; nothing happens when the panel is gone by then.
    void flickerBackround(const QColor &colour, std::uint64_t ms);

    // ---- diagnostics --------------------------------------------------------
    virtual QString type_as_string() const;
    QString toString() const override;
    virtual void showPanels(unsigned indentation, bool recursive) const;
    // showPanels of the content panel above this one.
    void showContentPanel(unsigned indentation, bool recursive) const;
    void dump_component_tree(unsigned indentation) const;
    // f sees each sub-panel (not this one); true stops the walk at that level.
    virtual void walkPanelHierarchy(unsigned depth, std::function<bool(XPanel *, unsigned)> f, unsigned maxDepth);
    // f sees each item's widget, null for items without one; panels and
    // splitters among them are walked one level deeper.
    virtual void walkWidgetHierarchy(unsigned depth, std::function<bool(QWidget *, unsigned)> f, unsigned maxDepth);

    XEventListener<std::function<void()>> listenerChanged;

    static constexpr QMargins QMARGINS_INVALID{-1, -1, -1, -1};
    // Every panel outlines itself while this is on.
    static XAtomic<bool> atomicFlagDrawDebugRect;
    static QColor colFrameDebug;
    static unsigned widthFrameDebug;
    static QColor colFlickerDebug;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

    QLayout *lay = nullptr;
    QColor colFlash;

private:
    void appendToLayout(QWidget *w, bool growable);
    void installLayout(QLayout *layout);
    void changed();
};

} // namespace qel
