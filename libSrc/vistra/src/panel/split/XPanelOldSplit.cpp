/*
 * A panel split by a draggable bar into two widgets, built on SplitLayout. setWidgets, or
 * setWidget1 then setWidget2, fill the layout as first widget, new Splitter, second widget, and
 * each change calls relayout to place them. The static split and removeComponent edit a widget
 * tree in place: split puts a new split panel, holding the old widget and a new one, where the old
 * widget was, and removeComponent takes a split apart, leaving the remaining widget in its place.
 * checkSplitterLogic turns a layout left with one widget and the bar back into a single widget.
 */
#include "qel/vistra/XPanelOldSplit.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/SplitLayout.h"
#include "qel/vistra/SplitMouse.h"
#include "qel/vistra/Splitter.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XTools.h"

#include <QWidgetItem>

#include <algorithm>

namespace qel {

XPanelOldSplit::XPanelOldSplit(bool vertical) : XPanel(new SplitLayout)
{
    layoutSplit = static_cast<SplitLayout *>(lay);
    m_delta.reset();
    layoutSplit->setFlagVert(vertical);
    setAutoFillBackground(true);
    setSizePolicy(growableSizePolicy());
    const bool dark = KernelGUI::isQelStyleDark();
    // The bar and highlight colours follow the dark or light style.
    m_colSplitter = dark ? QColor(QStringLiteral("yellow")) : QColor(QStringLiteral("#d3d1cf"));
    m_colHighlight = dark ? QColor(QStringLiteral("blue")) : QColor(QStringLiteral("gray"));
}

XPanelOldSplit::~XPanelOldSplit() = default;

Splitter *XPanelOldSplit::newSplitter()
{
    // Each call makes a new bar; only the latest is remembered, for limits and colours.
    splitter = new Splitter(this, m_percentMin, m_percentMax);
    return splitter;
}

void XPanelOldSplit::relayout()
{
    updateGeometry();
    // SplitLayout::setGeometry has no same-rectangle check, so this places the widgets at once.
    layoutSplit->setGeometry(rect());
}

void XPanelOldSplit::setWidgets(QWidget *qw1, QWidget *qw2, float percent)
{
    // Refuses to put the panel inside itself.
    if (qw1 == this) {
        logError("XPanelSplit::setWidgets, qw1 == this");
        return;
    }
    if (qw2 == this) {
        logError("XPanelSplit::setWidgets, qw2 == this");
        return;
    }
    if (!layoutSplit)
        nullPointerHandling(__FILE__, __LINE__, "layoutSplit == NULL");
    layoutSplit->addWidget(qw1);
    layoutSplit->addWidget(newSplitter());
    layoutSplit->addWidget(qw2);
    // Unlike setPercentDevider, the percent is not clamped to the limits here.
    layoutSplit->setPercent(percent);
    relayout();
}

void XPanelOldSplit::setWidget1(QWidget *qw)
{
    // The first widget goes only into an empty layout.
    if (layoutSplit->count() == 0) {
        layoutSplit->addWidget(qw);
        relayout();
    } else {
        logDebug("XPanelSplit::setWidget1 - more than 0 widgets");
    }
}

void XPanelOldSplit::setWidget2(QWidget *qw)
{
    if (layoutSplit->count() >= 1) {
        layoutSplit->addWidget(newSplitter());
        layoutSplit->addWidget(qw);
        relayout();
    } else {
        logDebug("XPanelSplit::setWidget2 - 0 widgets!");
    }
}

QWidget *XPanelOldSplit::getWidget1() { return layoutSplit->count() > 0 ? layoutSplit->itemAt(0)->widget() : nullptr; }

const QWidget *XPanelOldSplit::getWidget1() const
{
    return layoutSplit->count() > 0 ? layoutSplit->itemAt(0)->widget() : nullptr;
}

QWidget *XPanelOldSplit::getWidget2() const
{
    // The second widget exists only once all three items are in.
    return layoutSplit->count() == 3 ? layoutSplit->itemAt(2)->widget() : nullptr;
}

bool XPanelOldSplit::isWidget1(QWidget *qw) const
{
    return qw && layoutSplit->count() > 0 && qw == getWidget1();
}

bool XPanelOldSplit::isWidget2(QWidget *qw) const { return qw && layoutSplit->count() > 2 && qw == getWidget2(); }

QWidget *XPanelOldSplit::getWidgetOpposite(QWidget *qw)
{
    if (!qw)
        nullPointerHandling(__FILE__, __LINE__, "qw == NULL");
    // Any widget other than the first, even one not in the split, gets the first back.
    return qw == getWidget1() ? getWidget2() : getWidget1();
}

const QWidget *XPanelOldSplit::getWidgetOpposite(const QWidget *qw) const
{
    if (!qw)
        nullPointerHandling(__FILE__, __LINE__, "qw == NULL");
    return qw == getWidget1() ? getWidget2() : getWidget1();
}

int XPanelOldSplit::countComponents() const { return layoutSplit->count(); }

int XPanelOldSplit::getDimDevider() const { return layoutSplit->getDimDevider(); }

float XPanelOldSplit::getPercentDevider() const { return layoutSplit->getPercent(); }

void XPanelOldSplit::setPercentDevider(float percent)
{
    // max keeps the upper bound at least the lower, as std::clamp needs: min 10, max 5 gives the
    // range 10 to 10.
    layoutSplit->setPercent(std::clamp(percent, m_percentMin, std::max(m_percentMin, m_percentMax)));
    relayout();
}

void XPanelOldSplit::setPercentMin(float percent)
{
    // The bar's SplitMouse keeps its own copy of the limits, so it is updated too.
    m_percentMin = percent;
    if (splitter)
        splitter->mouse()->setPercentMin(percent);
}

void XPanelOldSplit::setPercentMax(float percent)
{
    m_percentMax = percent;
    if (splitter)
        splitter->mouse()->setPercentMax(percent);
}

bool XPanelOldSplit::isFlagVert() const { return layoutSplit->isFlagVert(); }

void XPanelOldSplit::setFlagVert(bool vert)
{
    layoutSplit->setFlagVert(vert);
    relayout();
}

void XPanelOldSplit::swapWidgets()
{
    layoutSplit->swapFirstLast();
    relayout();
}

void XPanelOldSplit::removeAll()
{
    // deleteAll deletes the bar as well, so its pointer is cleared.
    layoutSplit->deleteAll();
    splitter = nullptr;
}

bool XPanelOldSplit::replaceWidget(QWidget *qw1, QWidget *qw2)
{
    // The arguments run the other way from widgetReplace: qw2 is replaced by qw1. Both return true
    // whether or not a widget was found.
    layoutSplit->replaceItemWidget(qw2, qw1);
    relayout();
    return true;
}

bool XPanelOldSplit::widgetReplace(QWidget *qw1, QWidget *qw2)
{
    layoutSplit->replaceItemWidget(qw1, qw2);
    relayout();
    return true;
}

int XPanelOldSplit::widgetsFromLayout(std::vector<QWidget *> &widgets)
{
    return XTools::widgetsFromLayout(layoutSplit, widgets);
}

void XPanelOldSplit::checkSplitterLogic()
{
    logDebug("XPanelSplit::checkSplitterLogic");
    // Only a layout of exactly two items is collapsed, the case left once one content widget is
    // gone.
    if (layoutSplit->count() != 2) {
        logDebug("XPanelSplit::checkSplitterLogic - $ compos", layoutSplit->count());
        return;
    }
    logDebug("XPanelSplit::checkSplitterLogic -2 compos");
    if (!splitter) {
        logError("XPanelSplit::checkSplitterLogic - splitter == nullptr");
        return;
    }
    // The survivor is whichever of the two items is not the bar.
    QWidget *w = layoutSplit->itemAt(0)->widget();
    if (!w || w == splitter) {
        if (!w)
            logWarn("XPanelSplit::checkSplitterLogic - w1 == nullptr");
        w = layoutSplit->itemAt(1)->widget();
    }
    if (!w || w == splitter) {
        logWarn("XPanelSplit::checkSplitterLogic - w2 == nullptr");
        return;
    }
    // The survivor leaves the layout first so deleteAll deletes only the bar; it then becomes the
    // single item.
    layoutSplit->takeWidget(w);
    layoutSplit->deleteAll();
    splitter = nullptr;
    setWidget1(w);
}

void XPanelOldSplit::replaceInParent(QWidget *parent, QWidget *from, QWidget *to)
{
    // A split parent is edited through its own replace, keeping its three-item order; other
    // parents go through their layout.
    if (auto *split = dynamic_cast<XPanelOldSplit *>(parent))
        split->widgetReplace(from, to);
    else if (parent->layout())
        XTools::widgetReplace(parent->layout(), from, to);
    else
        logWarn("XPanelSplit, the parent has no layout");
}

XPanelOldSplit *XPanelOldSplit::split(QWidget *current, QWidget *newWidget, bool vertical)
{
    if (!current) {
        logWarn("XPanelSplit::split, componentCurrent == nullptr !");
        return nullptr;
    }
    if (!newWidget) {
        logWarn("XPanelSplit::split, componentNew == nullptr !");
        return nullptr;
    }
    QWidget *parent = current->parentWidget();
    if (!parent) {
        logWarn("XPanelSplit::split, componentCurrent has no parent !");
        return nullptr;
    }
    // The new panel takes the current widget's place before that widget moves into it, split half
    // and half.
    auto *panel = new XPanelOldSplit(vertical);
    replaceInParent(parent, current, panel);
    panel->setWidgets(current, newWidget, 50.0f);
    // The parent's layout is activated now, so the new geometry is set without waiting for the
    // event loop.
    parent->updateGeometry();
    if (parent->layout())
        parent->layout()->activate();
    return panel;
}

QWidget *XPanelOldSplit::removeComponent(QWidget *w, bool deleteWidget)
{
    if (!w)
        nullPointerHandling(__FILE__, __LINE__, "component == NULL");
    QWidget *parent = w->parentWidget();
    if (!parent) {
        logWarn("XPanelSplit::removeComponent - parent == nullptr");
        return nullptr;
    }
    // If the parent is not a split, a plain XPanel simply drops the widget and lays out again;
    // nullptr comes back either way.
    auto *split = dynamic_cast<XPanelOldSplit *>(parent);
    if (!split) {
        if (auto *panel = dynamic_cast<XPanel *>(parent)) {
            panel->removeWidget(w, deleteWidget);
            if (!deleteWidget)
                w->setParent(nullptr);
            panel->re_Layout(true);
        }
        return nullptr;
    }
    QWidget *grand = split->parentWidget();
    // A split without a parent is left as it is.
    if (!grand)
        return nullptr;
    QWidget *opposite = split->getWidgetOpposite(w);
    if (!opposite) {
        logError("XPanelSplit::removeComponent - opposite not found");
        return nullptr;
    }
    // Both content widgets leave the split layout first: its destructor
    // deletes every widget still in it.
    split->layoutSplit->takeWidget(opposite);
    replaceInParent(grand, split, opposite);
    // With deleteWidget set, w stays in the layout and dies with the split; otherwise it is taken
    // out and unparented, and the caller owns it.
    if (!deleteWidget) {
        split->layoutSplit->takeWidget(w);
        w->setParent(nullptr);
    }
    delete split;
    grand->updateGeometry();
    if (grand->layout())
        grand->layout()->activate();
    XTools::syncEvents();
    // Returns the widget now standing where the split was.
    return opposite;
}

} // namespace qel
