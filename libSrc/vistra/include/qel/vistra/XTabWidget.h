#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"
#include "qel/vistra/XGrowable.h"

#include <QString>
#include <QTabWidget>

#include <functional>

namespace qel {

class XPanel;

// A tab widget whose pages are framework panels; the tab signals reach the
// listener lists, and a change of the current page also hands out its panel.
// GUI thread only.
class VISTRA_EXPORT XTabWidget : public QTabWidget, public XEventPropagation<XTabWidget>
{
public:
    XTabWidget();
    ~XTabWidget() override;

    XTabWidget *set_args(XGrowable growable);

    // A new panel of that orientation as the last tab.
    XPanel *createPanel(const QString &title, Qt::Orientation orientation);
    XPanel *createIconPanel(const QString &iconPath, const QString &title, Qt::Orientation orientation);
    // A null panel is a programming error.
    XPanel *addPanel(const QString &title, XPanel *panel);

    // A null panel is a programming error in these three.
    void activate_panel(XPanel *pan);
    int indexFromPanel(XPanel *pan) const;
    void enable_panel(XPanel *pan, bool enable);
    // Null (and an ERROR line) when the page is missing or is no panel.
    XPanel *panelFromIndex(int index) const;

    // Cyclic; nothing without a current tab.
    void nextTab();
    void prevTab();

    XEventListener<std::function<void(int)>> listenerCurrentChanged;
    XEventListener<std::function<void(int)>> listenerTabBarClicked;
    XEventListener<std::function<void(int)>> listenerTabBarDoubleClicked;
    XEventListener<std::function<void(int)>> listenerTabCloseRequested;
    // After listenerCurrentChanged, when the new page is a panel.
    XEventListener<std::function<void(XPanel *)>> listenerCurrentPanel;

protected:
    bool event(QEvent *e) override;

private:
    void onCurrentChanged(int index);
};

} // namespace qel
