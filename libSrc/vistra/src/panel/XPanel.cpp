/*
 * A QFrame-based panel that holds its children through a single layout pointer, lay, which most
 * add, insert, replace, remove, query and walk methods go through. The layout comes from a
 * constructor, installLayout, set_args or one of the set_*_layout calls; the set_*_layout calls
 * delete the current layout first, because Qt accepts only one layout per widget. Most methods
 * that change the widget list end by calling changed(), which fires listenerChanged so observers
 * see the finished state. Queries and tree walks see only items held by the layout, not every
 * QObject child, and events go to propagateEvent before QFrame handles them.
 */
#include "qel/vistra/XPanel.h"

#include "panel/private/WidgetWalk.h"

#include "qel/QtToString.h"
#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QPaintEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <limits>

namespace qel {

namespace {
// Numbers the dumps of the whole process; the first is 1.
std::atomic<unsigned> dumpCounter{0};
} // namespace

// Installs no layout, so widgets can only be added after installLayout or a set_*_layout call
// provides one.
XPanel::XPanel() : XEventPropagation<XPanel>(this)
{
    if (XTools::isDebug())
        logDebug("XPanel::XPanel, Layout: nullptr");
}

// A null layout is accepted and leaves the panel without one, as the default constructor does.
XPanel::XPanel(QLayout *layout) : XEventPropagation<XPanel>(this)
{
    if (layout)
        installLayout(layout);
    if (XTools::isDebug()) {
        if (layout)
            logDebug("XPanel::XPanel, Layout:$", XTools::toString(layout));
        else
            logDebug("XPanel::XPanel");
    }
}

// Any orientation other than Qt::Vertical yields a horizontal box layout.
XPanel::XPanel(Qt::Orientation orientation) : XEventPropagation<XPanel>(this)
{
    if (orientation == Qt::Vertical)
        installLayout(new QVBoxLayout);
    else
        installLayout(new QHBoxLayout);
    if (XTools::isDebug())
        logDebug("XPanel::XPanel, Layout:$", XTools::toString(lay));
}

// true maps to Qt::Vertical and false to Qt::Horizontal, sharing the orientation constructor's
// path.
XPanel::XPanel(bool vertical) : XPanel(vertical ? Qt::Vertical : Qt::Horizontal) {}

XPanel::~XPanel()
{
    if (XTools::isDebug())
        detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XPanel::~XPanel");
}

// Keeps lay and the layout Qt manages for this widget as the same object; every method that
// touches the layout relies on lay, so layouts must be installed here rather than through
// setLayout alone.
void XPanel::installLayout(QLayout *layout)
{
    lay = layout;
    setLayout(layout);
}

// Called last by the mutating methods, so listeners of listenerChanged run after the layout
// already holds the new state.
void XPanel::changed() { listenerChanged.fire(); }

// ---- layout set-up ---------------------------------------------------------

void XPanel::set_args(Qt::Orientation orientation, XGrowable growable, const QMargins &margins, int spacing)
{
    QBoxLayout *box = orientation == Qt::Vertical ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                                  : static_cast<QBoxLayout *>(new QHBoxLayout);
    lay = box;
    // All four sides at -1 keep the layout's default margins; one side differing is enough to
    // apply the whole QMargins as given, e.g. (-1, -1, -1, 0) sets all four sides.
    if (margins.left() != -1 || margins.top() != -1 || margins.right() != -1 || margins.bottom() != -1) {
        logDebug("XPanel::set_args, margins:$", qt::toString(margins));
        lay->setContentsMargins(margins);
    }
    // A negative spacing keeps the layout's default.
    if (spacing >= 0) {
        logDebug("XPanel::set_args, spacing:$", spacing);
        lay->setSpacing(spacing);
    }
    if (growable == GROWABLE)
        setGrowable();
    // The box is fully configured before it is handed to the widget.
    setLayout(lay);
}

XPanel *XPanel::set_horizontal_layout()
{
    // Qt lets a widget hold only one layout, so the old one is deleted first; the widgets it held
    // stay children of the panel but belong to no layout, and countChildren() starts again at
    // zero.
    delete lay;
    installLayout(new QHBoxLayout);
    return this;
}

XPanel *XPanel::set_vertical_layout()
{
    delete lay;
    installLayout(new QVBoxLayout);
    return this;
}

// Same replacement path as the box variants, with a FlowLayout instead.
XPanel *XPanel::set_flow_layout()
{
    delete lay;
    installLayout(new FlowLayout(-1, -1, -1));
    return this;
}

// Anything but Qt::Vertical selects the horizontal layout.
XPanel *XPanel::set_orientation(Qt::Orientation orientation)
{
    return orientation == Qt::Vertical ? set_vertical_layout() : set_horizontal_layout();
}

XPanel *XPanel::setMargins(const QMargins &margins)
{
    // Without a layout the call does nothing but still returns this for chaining.
    if (lay)
        lay->setContentsMargins(margins);
    return this;
}

XPanel *XPanel::setMargins(int left, int top, int right, int bottom)
{
    return setMargins(QMargins(left, top, right, bottom));
}

XPanel *XPanel::setSpacing(int spacing)
{
    if (lay)
        lay->setSpacing(spacing);
    return this;
}

XPanel *XPanel::setGrowable()
{
    setSizePolicy(growableSizePolicy());
    return this;
}

// qobject_cast of a null lay yields null, so both queries are false without a layout, and also for
// flow or grid layouts.
bool XPanel::isHorizontal() const { return qobject_cast<QHBoxLayout *>(lay) != nullptr; }
bool XPanel::isVertical() const { return qobject_cast<QVBoxLayout *>(lay) != nullptr; }

// ---- adding, inserting, replacing, removing ---------------------------------

void XPanel::appendToLayout(QWidget *w, bool growable)
{
    // Added to the layout first; the size policy is set before reparenting, and changed() fires
    // last so listeners find the widget in place.
    lay->addWidget(w);
    if (growable)
        w->setSizePolicy(growableSizePolicy());
    w->setParent(this);
    changed();
}

QWidget *XPanel::add_widget(QWidget *widget)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    // A widget already held here is logged and returned unchanged rather than added twice.
    if (containsWidget(widget)) {
        logError("XPanel::add_widget, w already in container");
        return widget;
    }
    // add_widget never applies the growable size policy.
    appendToLayout(widget, false);
    return widget;
}

QWidget *XPanel::insertAt(QWidget *w, unsigned index)
{
    // Unlike add_widget, a null widget only logs and returns nullptr.
    if (!w) {
        logError("XPanel::insertAt, widget == nullptr");
        return nullptr;
    }
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    if (containsWidget(w)) {
        logDebug("XPanel::insertAt, widget already in container");
        return w;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(lay)) {
        // An index above INT_MAX or above the item count appends at the end (-1); e.g. with 3
        // items, index 3 inserts at the end directly and index 7 becomes -1, which also appends.
        const bool inRange = index <= static_cast<unsigned>(std::numeric_limits<int>::max()) &&
                             static_cast<int>(index) <= box->count();
        box->insertWidget(inRange ? static_cast<int>(index) : -1, w, 0, Qt::Alignment());
    } else {
        // Layouts other than boxes ignore the index and append.
        lay->addWidget(w);
    }
    w->setParent(this);
    changed();
    return w;
}

QWidget *XPanel::replace(QWidget *w1, QWidget *w2, bool growable)
{
    if (!w1)
        nullPointerHandling(__FILE__, __LINE__, "w1 == NULL");
    if (!w2)
        nullPointerHandling(__FILE__, __LINE__, "w2 == NULL");
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    // Searches lay and its nested layouts; the returned item is owned here and is null when w1 is
    // not found.
    QLayoutItem *old = lay->replaceWidget(w1, w2, Qt::FindChildrenRecursively);
    if (!old)
        logWarn("XPanel::replace, the old widget is not in the layout");
    // Deleting a null item does nothing, so a missing w1 only logs; w2 is still parented to this
    // panel without being in the layout.
    delete old;
    if (growable)
        w2->setSizePolicy(growableSizePolicy());
    w2->setParent(this);
    // w1 becomes a top-level widget that is not deleted; the caller keeps ownership of it.
    w1->setParent(nullptr);
    changed();
    return w2;
}

void XPanel::removeAt(int index, bool deleteWidget)
{
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    logDebug("XPanel::removeAt:$, elements:$", index, countChildren());
    // widgetAt logs out-of-range indexes and returns null both for them and for non-widget items
    // such as spacers, so those cases return here without firing changed().
    QWidget *w = widgetAt(index);
    if (!w) {
        logWarn("XPanel::removeAt:$, w == nullptr", index);
        return;
    }
    // removeWidget only detaches the widget from the layout; unless deleted it stays a child of
    // this panel.
    lay->removeWidget(w);
    if (deleteWidget)
        delete w;
    changed();
}

// On an empty panel the index becomes -1, which widgetAt rejects, so nothing is removed.
void XPanel::removeLast(bool deleteWidget) { removeAt(countChildren() - 1, deleteWidget); }

void XPanel::removeAll(bool deleteWidget)
{
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    // Pointers are collected before any removal because removeWidget shifts the later items'
    // indexes and would make an index loop skip entries.
    std::vector<QWidget *> widgets;
    for (int i = 0; i < lay->count(); ++i)
        widgets.push_back(lay->itemAt(i)->widget());
    for (QWidget *w : widgets) {
        // Items without a widget, such as spacers, yield null here and stay in the layout.
        if (w)
            lay->removeWidget(w);
    }
    if (deleteWidget) {
        // Deleting a parent deletes its children: guard each pointer.
        std::vector<QPointer<QWidget>> guarded(widgets.begin(), widgets.end());
        for (QPointer<QWidget> &w : guarded)
            delete w.data();
    }
    changed();
}

void XPanel::removeWidget(QWidget *w, bool deleteWidget)
{
    if (!w)
        nullPointerHandling(__FILE__, __LINE__, "w == NULL");
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    lay->removeWidget(w);
    if (deleteWidget)
        delete w;
    changed();
}

void XPanel::removeSpacerLast()
{
    auto *box = qobject_cast<QBoxLayout *>(lay);
    if (!box || box->count() == 0)
        return;
    // The last item is taken out; a spacer is deleted, anything else is put back with addItem,
    // which restores its position since it was last. No changed() is fired here.
    QLayoutItem *item = box->takeAt(box->count() - 1);
    if (item->spacerItem())
        delete item;
    else
        box->addItem(item);
}

void XPanel::exchangeIndices(int index1, int index2)
{
    if (!lay)
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
    logDebug("XPanel::exchangeIndices");
    const int count = countChildren();
    // Equal indexes, either index out of range, or a non-box layout each log and leave the order
    // unchanged.
    if (index1 == index2) {
        logWarn("XPanel::exchangeIndices, index1 == index2");
        return;
    }
    if (index1 < 0 || index1 >= count) {
        logError("XPanel::exchangeIndices, index1:$ out of range 0-$", index1, count);
        return;
    }
    if (index2 < 0 || index2 >= count) {
        logError("XPanel::exchangeIndices, index2:$ out of range 0-$", index2, count);
        return;
    }
    auto *box = qobject_cast<QBoxLayout *>(lay);
    if (!box) {
        logError("XPanel::exchangeIndices, only box layouts exchange their items");
        return;
    }
    const int low = std::min(index1, index2);
    const int high = std::max(index1, index2);
    // Stretches are read before taking items, because takeAt shifts the indexes they belong to.
    const int stretchLow = box->stretch(low);
    const int stretchHigh = box->stretch(high);
    // Taking high first keeps low valid; e.g. swapping 1 and 3 in A B C D: take D gives A B C,
    // take B gives A C, insert D at 1 gives A D C, insert B at 3 gives A D C B.
    QLayoutItem *itemHigh = box->takeAt(high);
    QLayoutItem *itemLow = box->takeAt(low);
    box->insertItem(low, itemHigh);
    box->insertItem(high, itemLow);
    // Stretches are re-applied so each item keeps its own stretch at its new position.
    box->setStretch(low, stretchHigh);
    box->setStretch(high, stretchLow);
    changed();
}

void XPanel::exchangeIndicesLast2()
{
    const int count = countChildren();
    // Fewer than two items logs a warning and swaps nothing.
    if (count < 2) {
        logWarn("XPanel::exchangeIndicesLast2, countChildren() < 2");
        return;
    }
    exchangeIndices(count - 2, count - 1);
}

void XPanel::re_Layout(bool recursive)
{
    for (int i = 0; i < countChildren(); ++i) {
        // Only XPanel children recurse, and only when recursive is set.
        if (auto *panel = dynamic_cast<XPanel *>(widgetAt(i))) {
            if (recursive)
                panel->re_Layout(true);
        }
        // These run on this panel once per child inside the loop, so a panel without children is
        // not resized.
        updateGeometry();
        adjustSize();
    }
}

bool XPanel::updateInGuiThread()
{
    // Schedules a repaint through QWidget::update and reports true unconditionally.
    update();
    return true;
}

// ---- queries ----------------------------------------------------------------

int XPanel::countChildren() const { return lay ? lay->count() : 0; }

QWidget *XPanel::widgetAt(int index) const
{
    if (!lay) {
        logError("XPanel::widgetAt - lay == nullptr!");
        return nullptr;
    }
    const int count = lay->count();
    // Valid indexes run from 0 to count - 1; the count includes spacer items, whose widget() is
    // null.
    if (index < 0 || index >= count) {
        logError("XPanel::widgetAt - index:$ out of range 0-$", index, count);
        return nullptr;
    }
    return lay->itemAt(index)->widget();
}

// On an empty panel the index is -1, so this logs an error and returns null.
QWidget *XPanel::widgetLast() const { return widgetAt(countChildren() - 1); }

// -1 for a null widget, a missing layout, or a widget the layout does not hold.
int XPanel::indexOfWidget(QWidget *w) const { return lay && w ? lay->indexOf(w) : -1; }

bool XPanel::containsWidget(QWidget *w) const
{
    if (!w || !lay)
        return false;
    // The layout makes every widget it holds a child of this panel: a widget
    // that is not cannot be in it, and adding many new ones stays linear.
    if (w->parentWidget() != this)
        return false;
    for (int i = 0; i < lay->count(); ++i) {
        if (lay->itemAt(i)->widget() == w)
            return true;
    }
    return false;
}

bool XPanel::containsName(const QString &name) const
{
    // Only direct layout items are compared; widgets inside nested panels are not searched.
    for (int i = 0; i < countChildren(); ++i) {
        const QWidget *w = lay->itemAt(i)->widget();
        if (w && w->objectName() == name)
            return true;
    }
    return false;
}

bool XPanel::hasChild(const QString &name, bool recursive) const
{
    // Searches the QObject child tree rather than the layout, so it also finds children that were
    // removed from the layout but not deleted.
    return findChild<QWidget *>(name, recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly) !=
           nullptr;
}

std::vector<XPanel *> XPanel::subPanels() const
{
    // Direct layout items that are XPanels, in layout order; deeper panels are not included.
    std::vector<XPanel *> panels;
    for (int i = 0; i < countChildren(); ++i) {
        if (auto *panel = dynamic_cast<XPanel *>(lay->itemAt(i)->widget()))
            panels.push_back(panel);
    }
    return panels;
}

XPanel *XPanel::parentPanel() const { return dynamic_cast<XPanel *>(parentWidget()); }

XMainPanel *XPanel::getContentPanel()
{
    // The walk starts at this panel, so an XMainPanel returns itself; null when no ancestor is
    // one.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        if (auto *content = dynamic_cast<XMainPanel *>(w))
            return content;
    }
    return nullptr;
}

const XMainPanel *XPanel::getContentPanel() const
{
    // Reuses the non-const walk, which changes nothing.
    return const_cast<XPanel *>(this)->getContentPanel();
}

void XPanel::showContentPanel(unsigned indentation, bool recursive) const
{
    const XMainPanel *content = getContentPanel();
    if (!content) {
        logError("XPanel::showContentPanel, panContent == nullptr");
        return;
    }
    content->showPanels(indentation, recursive);
}

QRect XPanel::rectGlobal() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

bool XPanel::containsPointGlobal(const QPoint &p) const { return rectGlobal().contains(p); }

QSize XPanel::sizeOfVerticalContents() const
{
    // A missing or non-vertical layout yields the fallback 10x10.
    if (!lay) {
        logWarn("XPanel::sizeOfVerticalContents - lay == nullptr");
        return QSize(10, 10);
    }
    if (!qobject_cast<QVBoxLayout *>(lay)) {
        logWarn("XPanel::sizeOfVerticalContents - layOut must be *QVBoxLayout");
        return QSize(10, 10);
    }
    // An estimate: margins are counted once per widget and non-widget items are skipped; e.g.
    // margins 5, spacing 6 and hints 100x20 and 80x30 give width max(10, 110, 90) = 110 and height
    // 40 + 36 + 46 = 122.
    int width = 10;
    int height = 40;
    const QMargins m = lay->contentsMargins();
    const int s = lay->spacing();
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem *item = lay->itemAt(i);
        if (!item->widget())
            continue;
        const QSize hint = item->sizeHint();
        width = std::max(width, m.left() + hint.width() + m.right());
        height += m.top() + m.bottom() + hint.height() + s;
    }
    return QSize(width, height);
}

void XPanel::adaptMinimumMaximumSize()
{
    if (!lay) {
        logWarn("XPanel::adaptMinimumMaximumSize - lay == nullptr");
        return;
    }
    if (!qobject_cast<QVBoxLayout *>(lay)) {
        logWarn("XPanel::adaptMinimumMaximumSize - layOut must be *QVBoxLayout");
        return;
    }
    // Minimum and maximum are set equal, fixing the panel to the estimate.
    const QSize s = sizeOfVerticalContents();
    setMinimumWidth(s.width());
    setMaximumWidth(s.width());
    setMinimumHeight(s.height());
    setMaximumHeight(s.height());
}

// ---- appearance ---------------------------------------------------------------

namespace {
QColor defaultPanelBackground()
{
    // Used as the colour restored after a flash, so the panel returns to the style default rather
    // than to any background it had before.
    return XTools::isQelStyleDark() ? XTools::colWindowDark : XTools::colWindowLight;
}
} // namespace

XPanel *XPanel::setBackground(const QColor &colour)
{
    XTools::setBackgroundColor(this, colour);
    return this;
}

QColor XPanel::background() const { return XTools::backgroundColor(this); }

void XPanel::setSunken()
{
    // No effect in the dark style.
    if (!XTools::isQelStyleDark())
        XTools::setSunken(this);
}

void XPanel::flash_alert(unsigned ms) { XTools::flash_widget(this, colFlash, defaultPanelBackground(), ms); }

void XPanel::flickerBackround(const QColor &colour, std::uint64_t ms)
{
    XTools::setBackgroundColor(this, colour);
    const QColor back = defaultPanelBackground();
    // singleShot takes an int, so larger values are clamped; e.g. 5,000,000,000 ms becomes
    // 2,147,483,647.
    const int delay = ms > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(ms);
    // Delays of 2000 ms or more use a coarse timer. With this as the context object the restore is
    // dropped if the panel is destroyed first; the restore colour is captured now.
    QTimer::singleShot(delay, delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer, this,
        [this, back]() { XTools::setBackgroundColor(this, back); });
}

void XPanel::setRollOverStyle(const QColor &hover, const QColor &pressed, bool recursive)
{
    // Skipped entirely in the dark style.
    if (XTools::isQelStyleDark())
        return;
    // Nested panels receive recursive = false, so styling reaches exactly one nested level below
    // this panel.
    for (int i = 0; i < countChildren(); ++i) {
        QWidget *w = lay->itemAt(i)->widget();
        if (auto *button = dynamic_cast<XButton *>(w))
            button->setRollOverStyle(hover, pressed, Qt::red);
        else if (auto *panel = dynamic_cast<XPanel *>(w); panel && recursive)
            panel->setRollOverStyle(hover, pressed, false);
    }
}

// Replaces any earlier style sheet of this panel; the QFrame selector also matches QFrame-derived
// children, which inherit the sheet.
void XPanel::set_transparent() { setStyleSheet(QStringLiteral("QFrame {background-color:transparent;}")); }

// ---- diagnostics ------------------------------------------------------------

QString XPanel::type_as_string() const { return QStringLiteral("XPanel"); }

QString XPanel::toString() const
{
    // The type name comes from the virtual type_as_string; e.g. a panel with no object name,
    // hasName() false and three items prints XPanel, children:3.
    QString text = type_as_string();
    if (hasName())
        text += QLatin1Char('@') + objectName();
    if (!objectName().isEmpty())
        text += QStringLiteral(",{@") + objectName() + QLatin1Char('}');
    text += QStringLiteral(", children:") + QString::number(countChildren());
    return text;
}

void XPanel::showPanels(unsigned indentation, bool recursive) const
{
    // Each nesting level indents by 4; without recursion only direct subpanels are listed, one
    // line each.
    logDebugIndented(indentation, "$", toString());
    for (XPanel *panel : subPanels()) {
        if (recursive)
            panel->showPanels(indentation + 4, true);
        else
            logDebugIndented(indentation + 4, "$", panel->toString());
    }
}

void XPanel::dump_component_tree(unsigned indentation) const
{
    // Dump numbers come from a process-wide atomic counter, so concurrent dumps still get distinct
    // numbers.
    const unsigned number = ++dumpCounter;
    logDebugIndented(indentation, "#Dump-no:$", number);
    logDebugIndented(indentation + 1, ">>>$<<<", XTools::widgetInfo(this));
    // The walker is non-const, hence the cast; maxDepth UINT_MAX never limits the walk, and the
    // callback always returns false so no level stops early.
    const_cast<XPanel *>(this)->walkWidgetHierarchy(
        0,
        [indentation](QWidget *w, unsigned depth) {
            logDebugIndented(indentation + 4 * depth + 4, ">>>$<<<", XTools::widgetInfo(w));
            return false;
        },
        std::numeric_limits<unsigned>::max());
    logDebugIndented(indentation, "#~Dump");
}

void XPanel::walkPanelHierarchy(unsigned depth, std::function<bool(XPanel *, unsigned)> f, unsigned maxDepth)
{
    // depth == maxDepth ends the walk, so depth 0 with maxDepth 0 visits nothing.
    if (depth == maxDepth) {
        logDebug("XPanel::walkPanelHierarchy, depth == maxDepth, $ == $", depth, maxDepth);
        return;
    }
    for (XPanel *panel : subPanels()) {
        // Traversal is pre-order. A true result skips descending into that panel and its later
        // siblings at this level only; the caller's level continues.
        if (f(panel, depth))
            break;
        panel->walkPanelHierarchy(depth + 1, f, maxDepth);
    }
}

void XPanel::walkWidgetHierarchy(unsigned depth, std::function<bool(QWidget *, unsigned)> f, unsigned maxDepth)
{
    if (depth == maxDepth) {
        logDebug("XPanel::walkWidgetHierarchy, depth == maxDepth, $ == $", depth, maxDepth);
        return;
    }
    for (int i = 0; i < countChildren(); ++i) {
        // Every layout item is visited, so f receives nullptr for spacer items and must handle it.
        QWidget *w = lay->itemAt(i)->widget();
        if (f(w, depth))
            break;
        walkIntoContainer(w, depth, f, maxDepth);
    }
}

// ---- Qt handlers ------------------------------------------------------------

bool XPanel::event(QEvent *e)
{
    // A true result from propagateEvent consumes the event and QFrame never sees it.
    if (propagateEvent(e))
        return true;
    return QFrame::event(e);
}

void XPanel::paintEvent(QPaintEvent *e)
{
    // The frame paints first so the debug rectangle lands on top, and only while
    // atomicFlagDrawDebugRect is set.
    QFrame::paintEvent(e);
    if (!atomicFlagDrawDebugRect.load())
        return;
    XPainter painter(this);
    painter.drawXRect(QRectF(0, 0, width() - 2, height() - 2), widthFrameDebug, colFrameDebug, Qt::SolidLine);
}

} // namespace qel
