/*
 * Tab widget whose pages are XPanel objects, either created here or handed in. Qt's tab signals
 * are re-fired as listener calls, and events go to the mix-in first. onCurrentChanged fires the
 * raw index, then the panel when the page is an XPanel. The next and previous helpers wrap around
 * at both ends.
 */
#include "qel/vistra/XTabWidget.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XPanel.h"

#include <QIcon>

namespace qel {

XTabWidget::XTabWidget() : XEventPropagation<XTabWidget>(this)
{
    connect(this, &QTabWidget::currentChanged, this, &XTabWidget::onCurrentChanged);
    connect(this, &QTabWidget::tabBarClicked, this, [this](int index) { listenerTabBarClicked.fire(index); });
    connect(this, &QTabWidget::tabBarDoubleClicked, this,
        [this](int index) { listenerTabBarDoubleClicked.fire(index); });
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) { listenerTabCloseRequested.fire(index); });
}

XTabWidget::~XTabWidget() = default;

void XTabWidget::onCurrentChanged(int index)
{
    // Fired for every index, including -1 when no tab is left; the panel listener follows only
    // when the page at that index is an XPanel.
    listenerCurrentChanged.fire(index);
    if (XPanel *panel = panelFromIndex(index))
        listenerCurrentPanel.fire(panel);
}

XTabWidget *XTabWidget::set_args(XGrowable growable)
{
    logDebug("XTabWidget::set_args");
    if (growable == GROWABLE) {
        logDebug("XTabWidget::set_args, YES");
        setSizePolicy(growableSizePolicy());
    } else {
        logDebug("XTabWidget::set_args, NO");
    }
    return this;
}

XPanel *XTabWidget::createPanel(const QString &title, Qt::Orientation orientation)
{
    auto *panel = new XPanel(orientation);
    addTab(panel, title);
    return panel;
}

XPanel *XTabWidget::createIconPanel(const QString &iconPath, const QString &title, Qt::Orientation orientation)
{
    auto *panel = new XPanel(orientation);
    addTab(panel, QIcon(iconPath), title);
    return panel;
}

XPanel *XTabWidget::addPanel(const QString &title, XPanel *panel)
{
    if (!panel)
        nullPointerHandling(__FILE__, __LINE__, "panel == NULL");
    addTab(panel, title);
    return panel;
}

void XTabWidget::activate_panel(XPanel *pan)
{
    QEL_CHECK_NULL(pan);
    setCurrentWidget(pan);
}

int XTabWidget::indexFromPanel(XPanel *pan) const
{
    QEL_CHECK_NULL(pan);
    return indexOf(pan);
}

void XTabWidget::enable_panel(XPanel *pan, bool enable)
{
    QEL_CHECK_NULL(pan);
    const int index = indexOf(pan);
    // A panel that is not one of the tabs is only logged.
    if (index < 0) {
        logDebug("XTabWidget::enable_panel, pan not found !");
        return;
    }
    setTabEnabled(index, enable);
}

XPanel *XTabWidget::panelFromIndex(int index) const
{
    // The cast yields null both for a page that is not an XPanel and for an out-of-range index,
    // since widget() then returns null; both cases are logged.
    auto *pan = dynamic_cast<XPanel *>(widget(index));
    if (!pan)
        logError("XTabWidget::panelFromIndex, index:$, pan == nullptr", index);
    return pan;
}

void XTabWidget::nextTab()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // Wraps past the last tab: with 3 tabs, index 2 goes to 0. A negative index means there are no
    // tabs, so nothing changes.
    setCurrentIndex(index + 1 < count() ? index + 1 : 0);
}

void XTabWidget::prevTab()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // Wraps before the first tab: with 3 tabs, index 0 goes to 2.
    setCurrentIndex(index > 0 ? index - 1 : count() - 1);
}

bool XTabWidget::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QTabWidget::event(e);
}

} // namespace qel
