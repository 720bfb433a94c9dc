/*
 * A list view that shows a text file row by row, where every row, mark and selection is a byte
 * range of the file. Small files open on the GUI thread; files over the load threshold are indexed
 * on the thread pool under a progress overlay, and the finished model is taken up by pollLoad,
 * woken by the task and by a timer. Because all rows have one height, positions, hit tests and
 * scroll ranges follow from the row count instead of laying out each row. Mouse handlers turn
 * pixels into byte positions for the hover marks and the selection; hiding the view lets a large
 * file go and showing it loads it again.
 */
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTextView.h"

#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XLineIndexControl.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XLinesMetric.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XTextViewModel_File.h"
#include "qel/vistra/XTextViewModel_Generated.h"
#include "qel/vistra/XTools.h"
#include "components/viewText/RowMeasure_p.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <limits>

namespace qel {
namespace viewText {

using find::XRam;

namespace {

// Used for selections and for the viewport range sent to listeners; not active, so markSpan never
// outlines it.
XRam selectionRange(std::int64_t start, std::int64_t end)
{
    XRam range(start, end, XRam::CATEGORY_SEARCH);
    range.color = XRam::COLOR_BG_DEFAULT;
    range.active = false;
    return range;
}

// Files larger than this many bytes (32 MiB by default) load in the background and are let go when
// the view hides; atomic, so it may be set and read from any thread.
std::atomic<std::uint64_t> loadThreshold{std::uint64_t(32) << 20};

// The sentence is looked for within this many bytes of the paragraph around
// the row, so hovering a huge paragraph never decodes all of it.
constexpr std::int64_t kSentenceWindow = std::int64_t(1) << 20;

// Cuts the text after the last whole character whose UTF-8 form still ends
// within `limit` bytes (a surrogate pair is one four-byte character).
void cutToUtf8Bytes(QString &text, std::uint64_t limit)
{
    // Example: "aé€" with a limit of 4: 'a' makes 1 and 'é' makes 3, but '€' would make 6, so the
    // text is cut to "aé". A limit at or past the whole text leaves it unchanged.
    std::uint64_t bytes = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        int units = 1;
        std::uint64_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        }
        if (bytes + size > limit) {
            text.truncate(i);
            return;
        }
        bytes += size;
        i += units - 1;
    }
}

// Pixel positions of rows far from the viewport, kept within what a QRect holds.
int clampPixels(std::int64_t v)
{
    // 2^30 pixels, far from int overflow even when a width or height is added.
    constexpr std::int64_t limit = std::int64_t(1) << 30;
    return int(std::clamp(v, -limit, limit));
}

// Rounds towards minus infinity, so a point above the viewport lies in a row above.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // Example: floorDiv(-1, 20) is -1 where C++ division gives 0, so y = -1 maps to the row above
    // the top row.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// A row's text laid out once, kept while the mouse stays on it.
struct XTextView::RowLayout
{
    // RowMeasure keeps a reference to its text, so text and font are copied into the struct first;
    // declaring them before measure makes them built first.
    RowLayout(const QString &rowText, const QFont &rowFont) : text(rowText), font(rowFont), measure(text, font) {}
    QString text;
    QFont font;
    RowMeasure measure;
};

// The row length of a build, fixed on the GUI thread from the font and the
// width: either given, or chosen from the first bytes of the file.
struct XTextView::RowPlan
{
    unsigned rowBytes = 0; // 0: choose from the first bytes
    bool wrap = false;
    bool detectWrap = false;
    // Viewport width in pixels when the plan was made.
    int width = 0;
    // Pixel widths of 'W' and of one wide glyph, kept at least 1 so bytesFor never divides by
    // zero.
    int asciiWidth = 1;
    int cjkWidth = 1;

    // Wrapped rows hold as many characters of the dominant width as fit
    // into the viewport; unwrapped rows are cut at MAX_ROW_BYTES only.
    unsigned bytesFor(const XUTF8_Detector &detector, bool wrapOn) const
    {
        if (!wrapOn)
            return XTextViewModel_File::MAX_ROW_BYTES;
        // The wide glyph's width is used when the detector reports three-byte characters. Example:
        // width 800 and asciiWidth 10 give 80 columns, then scaled by the detector's factor into
        // bytes.
        const int columns = width / (detector.is3BytesType() ? cjkWidth : asciiWidth);
        return unsigned(std::max(0, columns) * detector.get_factor_for_gui());
    }
};

// One background build (a load or a rebuild), shared by the view and the
// pool task: the task owns what it made until the view takes it, so the view
// may go meanwhile.
struct XTextView::LoadTask
{
    QString path;
    // File size when the build started: the base of the progress bar and, for a rebuild, the byte
    // count the new model must match.
    std::uint64_t size = 0;
    // Kept so hideEvent can restart the same load later.
    bool detectWrap = false;
    RowPlan plan;
    // Carries the cancel flag the view sets and the bytesIndexed count the pool advances, each
    // read and written by load and store.
    XLineIndexControl control;
    // Stored last by the pool task; model, wrap, cjk and failure are read by the view only after
    // it reads true here.
    std::atomic<bool> done{false};
    // Set by the task before done; taken by the view after done.
    XTextViewModel_File *model = nullptr;
    bool wrap = false; // the wrap state the rows were built for
    bool cjk = false;  // a three-byte character among the first bytes
    QString failure;   // the system's reason when the file was refused

    ~LoadTask()
    {
        // A model nobody took: made on the pool, it may go on any thread.
        if (model)
            model->deleteLater();
    }
};

void XTextView::setBackgroundLoadThreshold(std::uint64_t bytes) { loadThreshold.store(bytes); }

std::uint64_t XTextView::backgroundLoadThreshold() { return loadThreshold.load(); }

XTextView::XTextView(QWidget *parent) : XStringListView(parent)
{
    rendererText.setListView(this);
    // The vertical scroll value is the top row (see rowSize and its users).
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::WheelFocus);
    // Resizes of a wrapped large file are gathered: each one restarts the 150 ms single-shot
    // timer, so only the last starts a rebuild.
    resizeTimer = new QTimer(this);
    resizeTimer->setSingleShot(true);
    resizeTimer->setInterval(150);
    QObject::connect(resizeTimer, &QTimer::timeout, this, [this] { reset_model(); });
    listenerResized += [this] {
        if (overlay)
            overlay->setGeometry(rect());
        // A load builds for the width it finds at its end.
        if (!wrap || loading)
            return;
        // Small files are cut again at once; large ones wait for the timer, since each rebuild
        // reads the whole file on the pool.
        if (buildsInBackground(getTextViewModel()))
            resizeTimer->start();
        else
            reset_model();
    };
    listenerMouseMove += [this](const XMouseEvent &e) { on_roll_over(e); };
    listenerHover += [this](bool entered) { onMouseEnter(entered); };
    listenerScroll += [this] { on_update_mark_viewport(); };
    // pressed remembers a plain left press, so a release that did not follow one never touches the
    // selection.
    listenerMousePress += [this](const XMouseEvent &e) {
        pressed = false;
        if (e.isLeftButton(true) && !e.isAnyMetaKey()) {
            pressed = true;
            on_mouse_press(e);
        }
    };
    listenerMouseDrag += [this](const XMouseEvent &e) {
        if (e.isLeftButton(false) && !e.isAnyMetaKey())
            on_mouse_drag(e);
    };
    listenerMouseRelease += [this](const XMouseEvent &e) {
        if (pressed && !e.isAnyMetaKey())
            on_mouse_release(e);
        pressed = false;
    };
    // Only with Control held does the wheel zoom; otherwise it just scrolls.
    listenerWheelDirection += [this](bool forward) {
        if (XTools::is_modifier_control())
            zoom(forward);
    };
}

XTextView::~XTextView()
{
    // alive is killed before anything else, so a wake-up already queued by a pool task calls
    // nothing on this view; the tasks are then told to stop and let go.
    alive.kill();
    cancelLoad();
    cancelRebuild();
    // The listener on the followed model is removed before that model can be deleted below.
    if (followedModel)
        followedModel->listenerUnreadable.remove(unreadableEntry);
    QAbstractItemModel *current = model();
    // The view is detached from the model before it is deleted, so it never holds a pointer to a
    // deleted model.
    setModel(nullptr);
    if (ownsModel)
        delete current;
}

int XTextView::sizeHintForRow(int row) const
{
    logDebug("XTextView::sizeHintForRow, row:$", row);
    logDebug(" XTextView::sizeHintForRow, row:$", row);
    logDebug("  XTextView::sizeHintForRow, row:$", row);
    logDebug("   XTextView::sizeHintForRow, row:$", row);
    return XStringListView::sizeHintForRow(row);
}

// Null when there is no model or the model is not a text view model.
XTextViewModel *XTextView::getTextViewModel() { return dynamic_cast<XTextViewModel *>(model()); }

const XTextViewModel *XTextView::getTextViewModel() const
{
    return dynamic_cast<const XTextViewModel *>(model());
}

void XTextView::setModelTextView(XTextViewModel *textModel, bool takeOwnership)
{
    // A text handed over while hidden replaces the file let go.
    releasedPath.clear();
    // A rebuild under way and a failure told were for the model shown so far.
    cancelRebuild();
    resizeTimer->stop();
    failureText.clear();
    if (overlay)
        overlay->hide();
    if (followedModel)
        followedModel->listenerUnreadable.remove(unreadableEntry);
    followedModel = textModel;
    // Only one model is followed: the old listener was removed above, and unreadableEntry keys the
    // new one for the next removal.
    if (textModel) {
        // Told while a row is read, possibly inside a paint: the overlay comes after.
        unreadableEntry = textModel->listenerUnreadable += [this] {
            QMetaObject::invokeMethod(this, [this] { showUnreadable(); }, Qt::QueuedConnection);
        };
    }
    rendererText.setStringListModel(textModel);
    // The cached hover layout and the selection's byte range belonged to the old text.
    hoverRow.reset();
    set_selection_1_to_invalid();
    // old is read before setModelStringList replaces it; passing the current model again never
    // deletes it, and ownsModel always describes the model now shown.
    QAbstractItemModel *old = model();
    setModelStringList(textModel, false);
    // The previous model goes when the new one is handed over with ownership.
    if (takeOwnership && old && old != textModel)
        delete old;
    ownsModel = takeOwnership;
    setItemDelegate(&rendererText);
}

bool XTextView::loadFile(const QString &path, bool detectWrap)
{
    if (path.isEmpty()) {
        logError("XTextView::loadFile, sFile.isEmpty()");
        return false;
    }
    if (!fileExists(path)) {
        logError("XTextView::loadFile, '$' does not exist", path);
        return false;
    }
    const QFileInfo info(path);
    // Only regular files over the threshold go to the background; true then means the load has
    // started, and the rows come later.
    if (info.isFile() && std::uint64_t(info.size()) > loadThreshold.load()) {
        startLoad(path, std::uint64_t(info.size()), detectWrap);
        return true;
    }
    QString failure;
    XTextViewModel_File *fileModel = XTextViewModel_File::openFile(path, &failure);
    if (fileModel == nullptr) {
        // Without a reason nothing in the view changes and false is returned; with one, the view
        // is emptied and keeps the path so Reload can try again.
        if (failure.isEmpty()) {
            logError("XTextView::loadFile, problems with '$'", path);
            return false;
        }
        // Logged by the reader, with the reason.
        cancelLoad();
        setModelTextView(new XTextViewModel_Generated(), true);
        reloadPath = path;
        reloadDetectWrap = detectWrap;
        showUnreadableFile(path, failure);
        return false;
    }
    // A file opened here wins over a background load still running.
    cancelLoad();
    reloadPath = path;
    reloadDetectWrap = detectWrap;
    showLoaded(fileModel, detectWrap);
    return true;
}

void XTextView::showUnreadableFile(const QString &path, const QString &reason)
{
    // failureText keeps the notice until a new model is set.
    failureText = QStringLiteral("%1 cannot be read:\n%2").arg(QFileInfo(path).fileName(), reason);
    showOverlay(failureText, false);
}

void XTextView::showLoaded(XTextViewModel *fileModel, bool detectWrap)
{
    setModelTextView(fileModel, true);
    // With detectWrap, wrapping follows whether the first 1024 bytes hold three-byte characters,
    // and the rows are cut again when that changes the state.
    if (detectWrap) {
        const bool threeBytes = fileModel->detect_UTF8(1024).is3BytesType();
        if (threeBytes != wrap) {
            wrap = threeBytes;
            reset_model();
        }
    }
    // With wrap on, the rows are cut for the current viewport width.
    if (wrap)
        reset_model();
    scrollToRow(0);
    listenerFileLoaded.fire(this);
}

void XTextView::showOverlay(const QString &text, bool progress)
{
    // The overlay is built once, on first use, and reused for progress, failures and the
    // unreadable notice.
    if (overlay == nullptr) {
        overlay = new QWidget(this);
        overlay->setObjectName(QStringLiteral("textViewOverlay"));
        overlay->setAutoFillBackground(true);
        // The view's own font is the zoomed mono font of the rows.
        overlay->setFont(QApplication::font());
        auto *box = new QVBoxLayout(overlay);
        overlayText = new QLabel(overlay);
        overlayText->setWordWrap(true);
        overlayText->setAlignment(Qt::AlignHCenter);
        overlayBar = new XProgressBar(0, 1000, 0);
        overlayButton = new XButton(QStringLiteral("Cancel"));
        overlayReload = new XButton(QStringLiteral("Reload"));
        auto *buttons = new QHBoxLayout();
        buttons->addStretch(1);
        buttons->addWidget(overlayReload);
        buttons->addWidget(overlayButton);
        buttons->addStretch(1);
        box->addStretch(1);
        box->addWidget(overlayText);
        box->addWidget(overlayBar);
        box->addLayout(buttons);
        box->addStretch(1);
        // The same button reads Close on a failure notice; cancelLoad then has no load and returns
        // at once, so the lambda hides the overlay itself.
        overlayButton->listenerClicked += [this] {
            cancelLoad();
            if (overlay)
                overlay->hide();
        };
        overlayReload->listenerClicked += [this] { reload(); };
    }
    overlayText->setText(text);
    overlayBar->setVisible(progress);
    // The bar counts per mille, 0 to 1000, and starts empty on every show.
    overlayBar->setValue(0);
    overlayButton->setText(progress ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    // Reload appears only on a notice, never during a load, and only when a path is known.
    overlayReload->setVisible(!progress && !reloadPath.isEmpty());
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
}

void XTextView::reload()
{
    // Uses the wrap detection of the last load of that path.
    if (!reloadPath.isEmpty())
        loadFile(reloadPath, reloadDetectWrap);
}

// Runs queued after the model's listener fired; the current model is checked again because it may
// have been replaced in between.
void XTextView::showUnreadable()
{
    const XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr || !textModel->lineReaderDA().isFaulted())
        return;
    // Reload opens the file shown, whoever loaded it.
    const QString file = textModel->lineReaderDA().getFile();
    // A file set through setModelTextView directly becomes the Reload target, loaded again without
    // wrap detection.
    if (!file.isEmpty() && file != reloadPath) {
        reloadPath = file;
        reloadDetectWrap = false;
    }
    showOverlay(QStringLiteral("%1 became unreadable: it was changed or cut while shown.")
                    .arg(QFileInfo(file).fileName()),
        false);
}

// Widths come from tight bounding boxes of 'W' and of a wide sample glyph, the wide one given one
// more pixel. Example: a 'W' box from x 0 to 8 gives asciiWidth 9.
XTextView::RowPlan XTextView::rowPlan(bool detectWrap) const
{
    const QFontMetrics metrics(font());
    const QRect w = metrics.tightBoundingRect(QStringLiteral("W"));
    const QRect cjk = metrics.tightBoundingRect(QString(QChar(0x695A)));
    RowPlan plan;
    plan.wrap = wrap;
    plan.detectWrap = detectWrap;
    plan.width = viewport()->width();
    plan.asciiWidth = std::max(1, w.right() - w.left() + 1);
    plan.cjkWidth = std::max(1, cjk.right() - cjk.left() + 2);
    return plan;
}

std::shared_ptr<XTextView::LoadTask> XTextView::startBuild(const QString &path, std::uint64_t size,
                                                            const RowPlan &plan)
{
    auto task = std::make_shared<LoadTask>();
    task->path = path;
    task->size = size;
    task->detectWrap = plan.detectWrap;
    task->plan = plan;
    QThread *gui = thread();
    // Tied to alive, which the destructor kills first.
    const std::function<void()> wake = alive.guard([this] { pollLoad(); });
    // The lambda holds the task by shared_ptr, so the task and what it builds outlive a cancelled
    // build or a destroyed view.
    XThreadPool::start_function_global([task, gui, wake] {
        auto *made = new XTextViewModel_File();
        const RowPlan &plan = task->plan;
        bool builtWrap = plan.wrap;
        bool cjk = false;
        // The callback gets the detector of the file's first bytes and returns the row length: the
        // given rowBytes for a rebuild, or one chosen for the width, which also fixes the wrap
        // state when detectWrap is set.
        const bool opened = made->open(task->path, &task->control, [&](const XUTF8_Detector &detector) {
            cjk = detector.is3BytesType();
            if (plan.rowBytes != 0)
                return plan.rowBytes;
            builtWrap = plan.detectWrap ? cjk : plan.wrap;
            return plan.bytesFor(detector, builtWrap);
        });
        // The finished model is moved to the GUI thread before the view can see it; on failure the
        // reader's reason is kept and the model is deleted here on the pool.
        if (opened) {
            made->moveToThread(gui);
            task->model = made;
            task->wrap = builtWrap;
            task->cjk = cjk;
        } else {
            task->failure = made->lineReaderDA().failure();
            delete made;
        }
        // done is stored after model, wrap, cjk and failure, so the view reads them complete once
        // it sees it.
        task->done.store(true);
        qt::run_in_Gui_Thread(wake, 0);
    });
    // One timer, made on first use, serves both the load and the rebuild; pollLoad stops it when
    // neither is pending.
    if (loadTimer == nullptr) {
        loadTimer = new QTimer(this);
        loadTimer->setInterval(100);
        QObject::connect(loadTimer, &QTimer::timeout, this, [this] { pollLoad(); });
    }
    loadTimer->start();
    return task;
}

void XTextView::startLoad(const QString &path, std::uint64_t size, bool detectWrap)
{
    cancelLoad();
    // No rows while the index is built: the old text is gone with the load.
    setModelTextView(new XTextViewModel_Generated(), true);
    reloadPath = path;
    reloadDetectWrap = detectWrap;
    // The plan, the viewport width included, is fixed now on the GUI thread; finishLoad's
    // reconcileRows cuts the rows again if the width changed meanwhile.
    loading = startBuild(path, size, rowPlan(detectWrap));
    showOverlay(QStringLiteral("Loading %1").arg(QFileInfo(path).fileName()), true);
}

void XTextView::startRebuild(unsigned rowBytes)
{
    cancelRebuild();
    // Called from reset_model, which has checked that a model exists; the current rows stay shown
    // until finishRebuild swaps the new model in.
    const XLineReaderDA &reader = getTextViewModel()->lineReaderDA();
    RowPlan plan = rowPlan(false);
    plan.rowBytes = rowBytes;
    rebuilding = startBuild(reader.getFile(), reader.getMemorySize(), plan);
}

void XTextView::cancelRebuild()
{
    if (!rebuilding)
        return;
    // The pool task is told to stop and dropped; if it finishes anyway, its model goes with the
    // task in LoadTask's destructor.
    rebuilding->control.cancel.store(true);
    rebuilding.reset();
}

void XTextView::pollLoad()
{
    if (loading && !loading->done.load()) {
        const std::uint64_t done = loading->control.bytesIndexed.load();
        const std::uint64_t size = loading->size;
        // Progress per mille, the indexed count capped at the size. Example: 30 MB of 120 MB gives
        // 250; a zero size shows 0.
        overlayBar->setValue(size ? int(std::min<std::uint64_t>(done, size) * 1000 / size) : 0);
    }
    if (loading && loading->done.load()) {
        // Moved out before finishing, so loading is empty while finishLoad runs and reset_model or
        // scrollToRam inside it see no load.
        const std::shared_ptr<LoadTask> task = std::move(loading);
        finishLoad(*task);
    }
    if (rebuilding && rebuilding->done.load()) {
        const std::shared_ptr<LoadTask> task = std::move(rebuilding);
        finishRebuild(*task);
    }
    // The timer stops once nothing is pending.
    if (!loading && !rebuilding && loadTimer)
        loadTimer->stop();
}

void XTextView::finishLoad(LoadTask &task)
{
    XTextViewModel_File *loaded = task.model;
    task.model = nullptr;
    // The pending scroll is taken and cleared first, so no later load inherits it.
    const bool scrollAsked = scrollAfterLoad;
    scrollAfterLoad = false;
    // No model: a refusal with a reason gets the notice with Reload; any other failure gets a
    // plain notice.
    if (loaded == nullptr) {
        if (!task.failure.isEmpty()) {
            showUnreadableFile(task.path, task.failure);
            return;
        }
        logError("XTextView::loadFile, problems with '$'", task.path);
        showOverlay(QStringLiteral("%1 could not be read").arg(QFileInfo(task.path).fileName()), false);
        return;
    }
    // setModelTextView also hides the progress overlay.
    setModelTextView(loaded, true);
    // The rows were built for this wrap state on the pool.
    const bool changed = task.wrap != wrap;
    wrap = task.wrap;
    // A changed or wrapped state tells the renderer whether three-byte text was found and tells
    // listeners the rows changed.
    if (changed || wrap) {
        rendererText.setChinese(task.cjk);
        listenerModelReset.fire(this);
    }
    scrollToRow(0);
    listenerFileLoaded.fire(this);
    // The rows were cut for the width at the load's start; reconcileRows rebuilds them if the
    // width or wrap now asks for another length.
    reconcileRows();
    if (scrollAsked)
        scrollToRam(scrollAfterLoadRange);
}

void XTextView::finishRebuild(LoadTask &task)
{
    XTextViewModel_File *made = task.model;
    task.model = nullptr;
    XTextViewModel *old = getTextViewModel();
    // The second model must be of the same bytes: a file replaced meanwhile keeps the old rows.
    if (made == nullptr || old == nullptr || made->lineReaderDA().getMemorySize() != task.size) {
        logError("XTextView::reset_model, problems with reopen");
        if (made)
            made->deleteLater();
        return;
    }
    // The same bytes in new rows: the selection and the top line stay.
    const int top = rowAt(QPoint(5, 5));
    const std::int64_t topByte = top >= 0 ? old->lineInfoAt(unsigned(top)).posMemory : 0;
    // A copy of the selection, since setModelTextView invalidates the selection mark.
    const XRam *mark = rendererText.layerSelection.mark_by_category(SELECTION_CATEGORY);
    const XRam selection = mark ? *mark : XRam();
    setModelTextView(made, true);
    if (XRam *restored = rendererText.layerSelection.mark_by_category(SELECTION_CATEGORY))
        *restored = selection;
    // Row numbers change with the new rows, so the hover row is cleared.
    rendererText.mouseOverRow = -1;
    rendererText.setChinese(task.cjk);
    // The kept byte maps back to a row of the new model; -1 leaves the scroll as it is.
    const int row = made->logicalRow(std::uint64_t(topByte));
    if (row >= 0)
        scrollTo(made->index(row, 0), QAbstractItemView::PositionAtTop);
    listenerModelReset.fire(this);
    reconcileRows();
}

void XTextView::hideEvent(QHideEvent *event)
{
    XStringListView::hideEvent(event);
    // Spontaneous hides come from the window system and keep the file; a file already let go is
    // not let go twice.
    if (event->spontaneous() || !releasedPath.isEmpty())
        return;
    QString path;
    bool detectWrap = false;
    std::int64_t top = -1;
    // A load still running is let go too, and its pending scroll target becomes the top to
    // restore.
    if (loading) {
        path = loading->path;
        detectWrap = loading->detectWrap;
        if (scrollAfterLoad)
            top = scrollAfterLoadRange.start;
    } else {
        const XTextViewModel *textModel = getTextViewModel();
        // Only owned file models over the load threshold are let go; smaller texts stay in memory.
        if (!buildsInBackground(textModel))
            return;
        path = textModel->lineReaderDA().getFile();
        // Wrap detection is kept only when the shown file is the one last loaded with it.
        detectWrap = path == reloadPath && reloadDetectWrap;
        const int row = rowAt(QPoint(5, 5));
        // At the first row no top is stored; -1 means no scroll on return.
        if (row > 0)
            top = textModel->lineInfoAt(unsigned(row)).posMemory;
    }
    logDebug("XTextView::hideEvent, lets go of '$'", path);
    cancelLoad();
    cancelRebuild();
    setModelTextView(new XTextViewModel_Generated(), true);
    releasedPath = path;
    releasedDetectWrap = detectWrap;
    releasedTopByte = top;
}

// The released file is loaded again: in the background the top byte waits as a pending scroll,
// otherwise the view scrolls at once.
void XTextView::showEvent(QShowEvent *event)
{
    XStringListView::showEvent(event);
    if (releasedPath.isEmpty())
        return;
    const QString path = releasedPath;
    const std::int64_t top = releasedTopByte;
    // Cleared first, so a load that fails is not tried again at the next show.
    releasedPath.clear();
    releasedTopByte = -1;
    if (!loadFile(path, releasedDetectWrap))
        return;
    if (top > 0) {
        if (loading) {
            scrollAfterLoad = true;
            scrollAfterLoadRange = find::XRam(top, top);
        } else {
            scrollToRam(find::XRam(top, top));
        }
    }
}

bool XTextView::buildsInBackground(const XTextViewModel *textModel) const
{
    // True only for a file model the view owns, with a file name, over the load threshold: the
    // models rebuilt on the pool and let go when hidden.
    if (textModel == nullptr || !ownsModel || !textModel->isFileModel())
        return false;
    const XLineReaderDA &reader = textModel->lineReaderDA();
    return !reader.getFile().isEmpty() && reader.getMemorySize() > loadThreshold.load();
}

void XTextView::reconcileRows()
{
    // reset_model builds again only when the rows differ from what is wanted now.
    if (buildsInBackground(getTextViewModel()))
        reset_model();
}

void XTextView::cancelLoad()
{
    // A pending scroll is dropped even when no load runs.
    scrollAfterLoad = false;
    if (!loading)
        return;
    loading->control.cancel.store(true);
    loading.reset();
    // The timer keeps running while a rebuild still needs polling.
    if (loadTimer && !rebuilding)
        loadTimer->stop();
    if (overlay)
        overlay->hide();
}

void XTextView::setText(const QString &text, bool takeOwnership)
{
    cancelLoad();
    // The model is made from the string, so it gets the same rows and marks as a file.
    setModelTextView(XTextViewModel_File::fromString(text), takeOwnership);
    scrollToRow(0);
}

void XTextView::set_string(const QString &text) { setText(text, true); }

std::uint64_t XTextView::textBytes() const
{
    const XTextViewModel *textModel = getTextViewModel();
    return textModel != nullptr ? textModel->lineReaderDA().getMemorySize() : 0;
}

QString XTextView::limitedText() const
{
    const XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr)
        return QString();
    QString text = textModel->get_text(TEXT_LIMIT);
    // A model made from a string hands its text over whole; the view's
    // promise of at most TEXT_LIMIT bytes holds for it too.
    if (textBytes() > TEXT_LIMIT)
        cutToUtf8Bytes(text, TEXT_LIMIT);
    return text;
}

QString XTextView::get_string() const
{
    if (textBytes() > TEXT_LIMIT)
        logError("XTextView::get_string, text truncated to $ bytes", format1000(std::int64_t(TEXT_LIMIT)));
    return limitedText();
}

QString XTextView::copyAllTitle() const
{
    // The title names the cut only when the text is over TEXT_LIMIT bytes, the same test
    // limitedText uses.
    return textBytes() > TEXT_LIMIT ? QStringLiteral("Copy first 10 MB") : QStringLiteral("Copy all");
}

void XTextView::copyAll() { XClipboard::setText(limitedText()); }

void XTextView::addStandardContextMenu(XMenu &menu)
{
    // The selected text is read when the menu is built, so the Copy entry copies that text even if
    // the selection changes later.
    const QString selected = getSelectedText(0);
    if (!selected.isEmpty()) {
        XAction *copy = menu.createAction(
            QStringLiteral("Copy '%1'").arg(XLineInfo::elidedText(selected, 8)));
        *copy += [selected] { XClipboard::setText(selected); };
    }
    *menu.createAction(copyAllTitle()) += [this] { copyAll(); };
    menu.addSeparator();
    *menu.createAction(QStringLiteral("Wrap Lines"), true, wrap) += [this] { setWrap(!wrap); };
}

void XTextView::on_standard_context_menu()
{
    logDebug("XTextView::on_standard_context_menu");
    // Without a parent the menu owns its entries, so none stay behind on the view.
    XMenu menu;
    addStandardContextMenu(menu);
    XNestedLoop::exec(menu, contextMenuPos(), this);
}

void XTextView::close_file()
{
    logDebug("XTextView::close_file");
    cancelLoad();
    // An owned empty model replaces the file, so the old model is deleted if the view owned it.
    setModelTextView(new XTextViewModel_Generated(), true);
}

void XTextView::reset_model()
{
    XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr) {
        logError("XTextView::reset_model");
        return;
    }
    // A load under way builds for the wrap state and width at its end.
    if (loading)
        return;
    if (buildsInBackground(textModel)) {
        // The row length the current width and wrap ask for, compared with the length the rows
        // were built with.
        const unsigned wanted = rowPlan(false).bytesFor(textModel->detect_UTF8(1024), wrap);
        // Rows already of that length need no build; one under way is dropped.
        if (wanted == textModel->lineReaderDA().maxLineLength())
            cancelRebuild();
        else if (wanted >= 2)
            startRebuild(wanted);
        return;
    }
    // Small or non-file models are cut again in place on the GUI thread, inside a model reset.
    const XUTF8_Detector detector = textModel->detect_UTF8(1024);
    rendererText.setChinese(detector.is3BytesType());
    const unsigned maxLength = rowPlan(false).bytesFor(detector, wrap);
    textModel->begin_Reset_Model();
    const bool ok = textModel->reset(maxLength);
    // The reset begun is always ended, so the view never stays in a reset.
    textModel->end_Reset_Model();
    if (!ok) {
        logError("XTextView::reset_model, problems with reopen");
        return;
    }
    // Listeners hear of the new rows only when the reset succeeded.
    listenerModelReset.fire(this);
}

void XTextView::setWrap(bool on)
{
    // An unchanged state cuts nothing.
    if (on == wrap)
        return;
    wrap = on;
    reset_model();
}

XTextView *XTextView::set_args(const QString &text, XGrowable growable, unsigned fontPixels, bool standardSelection)
{
    setText(text, true);
    if (growable == GROWABLE)
        setSizePolicy(growableSizePolicy());
    // A pixel size of 0 keeps the current font.
    if (fontPixels != 0)
        setFont(XTools::getMonoFont(int(fontPixels)));
    if (standardSelection)
        set_standard_selection_behaviour(SELECTION_CATEGORY);
    // Returns the view so the call can be chained.
    return this;
}

void XTextView::set_standard_selection_behaviour(int category)
{
    // Qt's own row selection is turned off; the selection becomes a byte-range mark in
    // layerSelection. Category 0 empties that layer and makes the listener below do nothing.
    setSelectionMode(QAbstractItemView::NoSelection);
    find::XRamLayer &layer = rendererText.layerSelection;
    if (category != 0) {
        if (!layer.contains_mark(category)) {
            XRam mark(-1, -1, category);
            mark.color = XRam::COLOR_BG_DEFAULT;
            layer.add_mark(mark);
            layer.adapt_layers_order();
        }
    } else {
        layer.clear();
    }
    // Replaces any earlier listener: each new range is copied into the category's mark, coloured
    // with colorSelection and repainted.
    listenerSelection = [this, category](const XRam &range) {
        if (category == 0)
            return;
        XRam *mark = rendererText.layerSelection.mark_by_category(category);
        if (mark == nullptr) {
            logDebug("XTextView::set_standard_selection_behaviour, markRam ?");
            return;
        }
        mark->set_mark_contents(range);
        mark->color = colorSelection.rgba();
        viewport()->update();
    };
    listenerContextMenu = [this] { on_standard_context_menu(); };
}

void XTextView::set_selection_1_to_invalid()
{
    if (XRam *mark = rendererText.layerSelection.mark_by_category(SELECTION_CATEGORY))
        mark->setInvalid();
}

QString XTextView::getSelectedText(unsigned category) const
{
    const XTextViewModel *textModel = getTextViewModel();
    // Categories count from SELECTION_CATEGORY, so 0 asks for the standard selection.
    const XRam *mark = rendererText.layerSelection.mark_by_category(std::int32_t(category) + SELECTION_CATEGORY);
    if (textModel == nullptr || mark == nullptr || !mark->isValid())
        return QString();
    return textModel->midString(std::uint64_t(mark->start), std::uint64_t(mark->end));
}

bool XTextView::hasSelectedText(unsigned category) const
{
    const XRam *mark = rendererText.layerSelection.mark_by_category(std::int32_t(category) + SELECTION_CATEGORY);
    return getTextViewModel() != nullptr && mark != nullptr && mark->isValid();
}

QString XTextView::textFromMarkRam(const XRam &range) const
{
    const XTextViewModel *textModel = getTextViewModel();
    // A range with a negative end gives an empty string.
    if (textModel == nullptr || range.start < 0 || range.end < 0)
        return QString();
    return textModel->midString(std::uint64_t(range.start), std::uint64_t(range.end));
}

QString XTextView::getText(unsigned limit) const
{
    const XTextViewModel *textModel = getTextViewModel();
    return textModel ? textModel->get_text(limit) : QString();
}

int XTextView::count_lines() const
{
    const XTextViewModel *textModel = getTextViewModel();
    return textModel ? textModel->rowCount() : 0;
}

int XTextView::count_real_lines() const
{
    const XTextViewModel *textModel = getTextViewModel();
    return textModel ? textModel->countRealLines() : 0;
}

const XLineInfo &XTextView::lineInfoFromRamPos(std::uint64_t pos) const
{
    // A static empty info lets a reference be returned when there is no model.
    static const XLineInfo none;
    const XTextViewModel *textModel = getTextViewModel();
    return textModel ? textModel->lineInfoFromRamPos(pos) : none;
}

int XTextView::charIndexAt(const QString &rowText, int x) const
{
    const QFont rowFont = font();
    // The layout is reused while the row text and font stay the same, so moving along one row
    // shapes it once.
    if (!hoverRow || hoverRow->font != rowFont || hoverRow->text != rowText)
        hoverRow = std::make_unique<RowLayout>(rowText, rowFont);
    const int index = hoverRow->measure.indexAt(x, QFontMetrics(rowFont).horizontalAdvance(QLatin1Char('X')));
    // Only indexes inside the text are returned; anything else is -1.
    return index >= 0 && index < rowText.size() ? index : -1;
}

// Byte position of the character under the mouse: the row's first byte plus the byte count of the
// characters before it. Example: row at byte 1000 with ASCII text and the mouse on index 2 gives
// 1002.
std::int64_t XTextView::ram_pos_from_mouse(const XMouseEvent &event, QChar &ch)
{
    const XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr)
        return -1;
    const int row = rowAt(event.pos());
    if (row < 0)
        return -1;
    // Also marks the row as hovered for the renderer, even when no character is hit.
    rendererText.mouseOverRow = row;
    const int x = translate_With_Scrollbars(event.pos().x());
    const XLineInfo &li = textModel->lineInfoAt(unsigned(row));
    const QString text = textModel->stringAtRow(row);
    // Listeners get the row text before the hit test, whether or not a character is under the
    // mouse.
    listenerRowText.fire(text);
    const int index = charIndexAt(text, x);
    if (index < 0)
        return -1;
    ch = text.at(index);
    // A character counted below one byte gives no position.
    if (XLineInfo::countBytes(ch) < 1)
        return -1;
    return li.posMemory + XLineInfo::countBytes(text.left(index));
}

void XTextView::on_mouse_press(const XMouseEvent &event)
{
    QChar ch;
    // The anchor is the pressed character; the first range covers just that character.
    selectionAnchor = ram_pos_from_mouse(event, ch);
    rangeSelection.setInvalid();
    logDebug("XTextView::on_mouse_press, ramPos:$, ch => '$'", selectionAnchor, QString(ch));
    if (selectionAnchor >= 0) {
        rangeSelection = selectionRange(selectionAnchor, selectionAnchor + XLineInfo::countBytes(ch));
        listenerSelection.fire(rangeSelection);
        setFocus();
    } else if (!multiSelect) {
        logDebugIndented(4, "XTextView::on_mouse_press, no multi sel !");
        set_selection_1_to_invalid();
        viewport()->update();
    }
}

void XTextView::selectTo(std::int64_t p, int n)
{
    // Nothing changes without an anchor, or when the mouse is off the text.
    if (p < 0 || n < 1 || selectionAnchor < 0)
        return;
    // Measured from the anchor each time, so going forward again after going
    // back before it selects from the anchor, not from an earlier start.
    if (p < selectionAnchor)
        rangeSelection = selectionRange(p, selectionAnchor);
    else
        rangeSelection = selectionRange(selectionAnchor, p + n);
    // Example: anchor at 100, drag to byte 90 selects [90, 100), dropping the anchor's character;
    // drag to a one-byte character at 110 selects [100, 111).
    listenerSelection.fire(rangeSelection);
}

void XTextView::on_mouse_drag(const XMouseEvent &event)
{
    QChar ch;
    const std::int64_t p = ram_pos_from_mouse(event, ch);
    // Off the text, p is -1 and n 0, so selectTo leaves the selection as it is.
    selectTo(p, p >= 0 ? XLineInfo::countBytes(ch) : 0);
}

void XTextView::on_mouse_release(const XMouseEvent &event)
{
    QChar ch;
    const std::int64_t p = ram_pos_from_mouse(event, ch);
    logDebug("XTextView::on_mouse_release, ramPos:$, ch => '$'", p, QString(ch));
    selectTo(p, p >= 0 ? XLineInfo::countBytes(ch) : 0);
}

// Builds the five hover marks under the mouse and fires them: line and paragraph whenever the
// mouse is on a row, the others only over a character with a byte length.
void XTextView::on_roll_over(const XMouseEvent &event)
{
    const XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr)
        return;
    const int row = rowAt(event.pos());
    if (row < 0)
        return;
    rendererText.mouseOverRow = row;
    const int x = translate_With_Scrollbars(event.pos().x());
    const XLineInfo &li = textModel->lineInfoAt(unsigned(row));
    MouseOverMark over;
    over.markLine.start = li.posMemory;
    over.markLine.end = li.posEnd();
    const std::vector<const XLineInfo *> paragraph = textModel->paragraphLineInfosAt(unsigned(row));
    if (!paragraph.empty()) {
        over.markParagraph.start = paragraph.front()->posMemory;
        over.markParagraph.end = paragraph.back()->posEnd();
    }
    const QString text = textModel->stringAtRow(row);
    const int d = charIndexAt(text, x);
    if (d >= 0) {
        const std::int64_t before = XLineInfo::countBytes(text.left(d));
        const int charBytes = XLineInfo::countBytes(text.at(d));
        if (charBytes >= 1) {
            over.markChar.start = li.posMemory + before;
            over.markChar.end = over.markChar.start + charBytes;
        }
        const XStringRef word = XLinesMetric::getWordAt(text, d);
        if (word.isValid()) {
            const int wordBytes = XLineInfo::countBytes(word.toString());
            if (wordBytes >= 1) {
                over.markWord.start = li.posMemory + XLineInfo::countBytes(text.left(int(word.posBegin())));
                over.markWord.end = over.markWord.start + wordBytes;
            }
        }
        // The sentence: within a window of the paragraph around the row, so
        // a paragraph of a gigabyte is never decoded as a whole.
        if (!paragraph.empty()) {
            const std::int64_t paraStart = paragraph.front()->posMemory;
            const std::int64_t paraEnd = paragraph.back()->posEnd();
            // Example: row at byte 5,000,000 in a paragraph from 0 to 9,000,000 gives from =
            // 3,951,424 and to = the row's end plus 1,048,576.
            const std::int64_t from = std::max(paraStart, li.posMemory - kSentenceWindow);
            const std::int64_t to = std::min(paraEnd, li.posEnd() + kSentenceWindow);
            QString window;
            int index = -1;
            // A paragraph inside the window is read whole by paragraphAtRow, starting from the
            // row's index d.
            if (from == paraStart && to == paraEnd) {
                index = d;
                window = textModel->paragraphAtRow(row, li, index);
            } else if (to > from) {
                window = textModel->midString(std::uint64_t(from), std::uint64_t(to));
                index = XLineInfo::get_UTF8_Chars_CountFromBytes(window, unsigned(li.posMemory - from)) + d;
            }
            const XStringRef sentence = XLinesMetric::getSentenceAt(window, index);
            if (sentence.isValid()) {
                const int sentenceBytes = XLineInfo::countBytes(sentence.toString());
                if (sentenceBytes >= 1) {
                    // In the whole-paragraph case from equals the paragraph start, so one formula
                    // serves both cases.
                    over.markSentence.start = from + XLineInfo::countBytes(window.left(int(sentence.posBegin())));
                    over.markSentence.end = over.markSentence.start + sentenceBytes;
                }
            }
        }
    }
    listenerMouseOverMark.fire(over);
}

// Only leaving matters: the hover layout and the row highlight are cleared and the viewport
// repainted.
void XTextView::onMouseEnter(bool entered)
{
    if (entered)
        return;
    hoverRow.reset();
    rendererText.mouseOverRow = -1;
    viewport()->update();
}

void XTextView::calc_mark_viewport(const XTextViewModel *textModel, XRam &range) const
{
    if (textModel == nullptr)
        return;
    const QRect r = viewport()->rect();
    // Probes 5 px inside the top and bottom edges; a viewport taller than the text hits no row at
    // the bottom.
    const int first = rowAt(QPoint(r.x() + 5, 5));
    const int last = rowAt(QPoint(r.x() + 5, r.height() - 5));
    // Either probe missing leaves the range unchanged, so on_update_mark_viewport then sends -1,
    // -1.
    if (first < 0 || last < 0)
        return;
    range.start = textModel->lineInfoAt(unsigned(first)).posMemory;
    range.end = textModel->lineInfoAt(unsigned(last)).posEnd();
}

void XTextView::on_update_mark_viewport()
{
    XRam range = selectionRange(-1, -1);
    calc_mark_viewport(getTextViewModel(), range);
    listenerViewPort.fire(range);
}

// The rows share one size, so nothing below visits every row: positions,
// the row under a point and the scroll range follow from the row count.

QSize XTextView::rowSize() const
{
    // Cached per font; doItemsLayout clears the cache. An empty model gives 0x0 and is not cached.
    const QFont current = font();
    if (cachedRowSize.isValid() && cachedRowFont == current)
        return cachedRowSize;
    const QAbstractItemModel *m = model();
    const int n = rowCount();
    if (n <= 0)
        return QSize(0, 0);
    // The last row, as the list measures its uniform rows.
    const QModelIndex sample = m->index(n - 1, modelColumn(), rootIndex());
    const QAbstractItemDelegate *delegate = itemDelegate(sample);
    cachedRowSize = delegate ? delegate->sizeHint(viewOptions(), sample) : QSize(0, 0);
    cachedRowFont = current;
    return cachedRowSize;
}

int XTextView::rowCount() const
{
    const QAbstractItemModel *m = model();
    // A model with no columns counts as having no rows.
    return m != nullptr && m->columnCount(rootIndex()) > 0 ? m->rowCount(rootIndex()) : 0;
}

// Under ScrollPerItem the vertical value is a row number, clamped here into the rows.
int XTextView::topRow() const { return std::clamp(verticalScrollBar()->value(), 0, std::max(0, rowCount() - 1)); }

// Whole rows only, at least 1. Example: 500 px of 20 px rows gives 25.
int XTextView::rowsInView() const { return std::max(1, viewport()->height() / std::max(1, rowSize().height())); }

// Example: top row 100 and rows of 20 px: y 45 gives row 102, y -5 gives 99.
std::int64_t XTextView::rowAtY(int y) const { return topRow() + floorDiv(y, std::max(1, rowSize().height())); }

void XTextView::doItemsLayout()
{
    // The list's own layout would place every row; the rows are only measured again.
    cachedRowSize = QSize();
    QAbstractItemView::doItemsLayout();
}

QRect XTextView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn() || isRowHidden(index.row()))
        return QRect();
    // Pending layout runs first so rowSize is current; the const_cast is needed because the base
    // method is not const.
    const_cast<XTextView *>(this)->executeDelayedItemsLayout();
    const QSize size = rowSize();
    // Example: row 105 with top row 100 and rows of 20 px gives y = 100.
    const std::int64_t y = (std::int64_t(index.row()) - topRow()) * size.height();
    // Each row is as wide as the widest row or the viewport, whichever is wider.
    return QRect(-horizontalOffset(), clampPixels(y), std::max(size.width(), viewport()->width()), size.height());
}

QModelIndex XTextView::indexAt(const QPoint &point) const
{
    const_cast<XTextView *>(this)->executeDelayedItemsLayout();
    const std::int64_t row = rowAtY(point.y());
    if (row < 0 || row >= rowCount())
        return QModelIndex();
    const QModelIndex index = model()->index(int(row), modelColumn(), rootIndex());
    // The row is found from y alone; the rect test then rejects points left or right of the row.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

// The scroll bar clamps the values set below into its range, so rows near the ends just go as far
// as they can.
void XTextView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // A row to make visible goes to the edge it lies beyond.
    if (hint == EnsureVisible)
        hint = rect.top() < area.top() ? PositionAtTop : rect.bottom() > area.bottom() ? PositionAtBottom : hint;
    const int row = index.row();
    const int fit = rowsInView();
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        // Example: row 500 with 25 rows in view gives 476, making row 500 the 25th visible.
        verticalScrollBar()->setValue(row - fit + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - fit / 2);
        break;
    case EnsureVisible:
        break;
    }
}

void XTextView::updateGeometries()
{
    const int n = rowCount();
    if (geometry().isEmpty() || n <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize size = rowSize();
        const QSize port = viewport()->size();
        // The last page ends with the last row at the bottom.
        const bool fits = std::int64_t(n) * size.height() <= port.height();
        // When all rows fit, the page exceeds the count and the range is 0; otherwise the maximum
        // is n minus the rows in view. Example: 1000 rows with 25 in view gives 0 to 975.
        const int page = fits ? n + 1 : rowsInView();
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setPageStep(page);
        verticalScrollBar()->setRange(0, std::max(0, n - page));
        horizontalScrollBar()->setSingleStep(size.width());
        horizontalScrollBar()->setPageStep(port.width());
        // The horizontal range is in pixels: the widest row less the viewport width.
        horizontalScrollBar()->setRange(0, std::max(0, size.width() - port.width()));
    }
    QAbstractItemView::updateGeometries();
    // The scroll bars show or hide now rather than after the next events, so
    // the viewport has its final size when a load ends (a wrapped file is cut
    // for that width).
    setViewportMargins(viewportMargins());
    // With the bar off, the range is forced back to 0 so no horizontal offset applies.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        horizontalScrollBar()->setRange(0, 0);
}

void XTextView::scrollContentsBy(int dx, int dy)
{
    // dy counts rows; the viewport moves by their pixels (all of it at most).
    const std::int64_t limit = std::int64_t(viewport()->height()) + rowSize().height();
    // Example: 3 rows of 20 px move 60 px; a jump of 10,000 rows is capped at the viewport height
    // plus one row, which moves everything out and repaints.
    const std::int64_t pixels = std::clamp(std::int64_t(dy) * rowSize().height(), -limit, limit);
    QAbstractItemView::scrollContentsBy(dx, int(pixels));
}

int XTextView::horizontalOffset() const { return horizontalScrollBar()->value(); }

// The top row times the row height, kept in int range for files of many rows.
int XTextView::verticalOffset() const { return clampPixels(std::int64_t(topRow()) * rowSize().height()); }

QModelIndex XTextView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int n = rowCount();
    if (n <= 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    // No current index gives row 0; Left and Right keep the row; every result is clamped into 0 to
    // n - 1.
    std::int64_t row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= rowsInView();
        break;
    case MovePageDown:
        row += rowsInView();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = n - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(int(std::clamp<std::int64_t>(row, 0, n - 1)), modelColumn(), rootIndex());
}

void XTextView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel *selection = selectionModel();
    if (selection == nullptr)
        return;
    const QRect r = rect.normalized();
    const std::int64_t first = std::max<std::int64_t>(0, rowAtY(r.top()));
    // A rect that hits no row selects nothing, but the command is still applied, so a clearing
    // command still clears.
    const std::int64_t last = std::min<std::int64_t>(rowCount() - 1, rowAtY(r.bottom()));
    QItemSelection rows;
    if (first <= last) {
        rows.select(model()->index(int(first), modelColumn(), rootIndex()),
                    model()->index(int(last), modelColumn(), rootIndex()));
    }
    selection->select(rows, command);
}

QRegion XTextView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int first = topRow();
    // Only rows in view count, so a range of a million rows costs one rectangle.
    const int last = std::min(rowCount() - 1, first + rowsInView());
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > modelColumn()
            || range.right() < modelColumn())
            continue;
        const int a = std::max(range.top(), first);
        const int b = std::min(range.bottom(), last);
        if (a <= b) {
            region += visualRect(model()->index(a, modelColumn(), rootIndex()))
                          .united(visualRect(model()->index(b, modelColumn(), rootIndex())));
        }
    }
    return region;
}

QSize XTextView::viewportSizeHint() const
{
    if (rowCount() <= 0)
        return QAbstractItemView::viewportSizeHint();
    const QSize size = rowSize();
    // The full height is clamped into what a QSize holds.
    return QSize(size.width(), clampPixels(std::int64_t(rowCount()) * size.height()));
}

void XTextView::paintEvent(QPaintEvent *event)
{
    const int n = rowCount();
    QAbstractItemDelegate *delegate = itemDelegate();
    if (n <= 0 || delegate == nullptr)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option = viewOptions();
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel *selection = selectionModel();
    // Only rows hit by the dirty rect are painted, found through rowAtY instead of visiting every
    // row.
    const int first = int(std::max<std::int64_t>(0, rowAtY(event->rect().top())));
    const int last = int(std::min<std::int64_t>(n - 1, rowAtY(event->rect().bottom())));
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if (isRowHidden(row))
            continue;
        option.rect = visualRect(index);
        // The base state is set again for each row so Selected and HasFocus never carry over.
        option.state = state;
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        delegate->paint(&painter, option, index);
    }
    // The keyboard's row (Up and Down move it, the Menu key's menu opens
    // under it) is framed while the keys come here; the renderer paints the
    // text alone.
    if (focus && current.row() >= first && current.row() <= last && !isRowHidden(current.row())) {
        const QRect row = visualRect(current);
        painter.setClipRect(viewport()->rect());
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, row.top(), viewport()->width(), row.height()).adjusted(0, 0, -1, -1));
    }
}

void XTextView::scrollToRow(int row)
{
    QAbstractItemModel *m = model();
    if (m == nullptr)
        return;
    const int rows = m->rowCount();
    // An out-of-range row is logged and ignored.
    if (row < 0 || row >= rows) {
        logError("XTextView::scrollToRow, row:$, model size:$", row, rows);
        return;
    }
    const QModelIndex index = m->index(row, 0);
    if (!index.isValid()) {
        logError("XTextView::scrollToRow, row:$ - model index not valid", row);
        return;
    }
    // EnsureVisible moves the view only when the row is outside it.
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void XTextView::scrollToRam(const XRam &range)
{
    // The rows of a file loading in the background come at its end: the
    // scroll waits for them (and goes with the load if another file follows).
    if (loading) {
        logDebug("XTextView::scrollToRam, kept until the load ends");
        scrollAfterLoad = true;
        scrollAfterLoadRange = range;
        return;
    }
    const XTextViewModel *textModel = getTextViewModel();
    if (textModel == nullptr) {
        logError("XTextView::scrollToRam, model == nullptr");
        return;
    }
    const int row = range.start >= 0 ? textModel->logicalRow(std::uint64_t(range.start)) : -1;
    if (row < 0) {
        logError("XTextView::scrollToRam, row < 0 !");
        return;
    }
    scrollToRow(row);
    const XLineInfo &li = textModel->lineInfoAt(unsigned(row));
    const QString text = textModel->stringAtRow(row);
    // Byte offsets are taken relative to the row and clamped into it.
    const std::int64_t startBytes = std::max<std::int64_t>(0, range.start - li.posMemory);
    const std::int64_t endBytes = std::clamp<std::int64_t>(range.end - li.posMemory, 0, li.len);
    const int c1 = std::max(0, XLineInfo::get_UTF8_Chars_CountFromBytes(text, unsigned(startBytes)));
    const int c2 = std::max(0, XLineInfo::get_UTF8_Chars_CountFromBytes(text, unsigned(endBytes)));
    const QFontMetrics metrics(font());
    const int x1 = metrics.horizontalAdvance(text, c1);
    const int x2 = metrics.horizontalAdvance(text, c2);
    const int width = viewport()->width();
    // No horizontal scroll when the start is within the first viewport width; otherwise the
    // range's end is put at the right edge. Example: width 800 with x2 1300 gives 500.
    horizontalScrollBar()->setValue(x1 < width ? 0 : x2 - width);
}

void XTextView::zoom(bool forward)
{
    // Font sizes stay within 5 and 48, one step per wheel notch.
    const int size = XTools::fontSize(this, 12);
    if (forward) {
        if (size >= 48) {
            logDebug("XTextView::XTextView, font size:$, cannot be bigger", size);
            return;
        }
        setFont(XTools::getMonoFont(size + 1));
    } else {
        if (size <= 5) {
            logDebug("XTextView::XTextView, font size:$, cannot be smaller", size);
            return;
        }
        setFont(XTools::getMonoFont(size - 1));
    }
}

void XTextView::showInfo(unsigned indent) const
{
    logDebugIndented(indent, "XTextView");
    rendererText.showInfo(indent + 4);
}

} // namespace viewText
} // namespace qel
