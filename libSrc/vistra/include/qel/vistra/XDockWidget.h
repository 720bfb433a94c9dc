#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QDockWidget>
#include <QRect>
#include <QString>

#include <functional>

namespace qel {

class XPanel;

// A dock widget that reports floating, visibility and dock-area changes to its
// listener lists and takes a framework panel as content. GUI thread only.
class VISTRA_EXPORT XDockWidget : public QDockWidget
{
public:
    explicit XDockWidget(const QString &title, QWidget *parent = nullptr);
    ~XDockWidget() override;

    // A new panel that becomes the content (replacing the one before).
    XPanel *createPanelHorizontal();
    XPanel *createPanelVertical();

    QRect getBounds() const;
    void setBounds(const QRect &bounds);
    void setBounds(int x, int y, int width, int height);

    XEventListener<std::function<void(bool)>> listenerTopLevel;
    XEventListener<std::function<void(bool)>> listenerVisible;
    XEventListener<std::function<void(Qt::DockWidgetArea)>> listenerDockArea;
};

} // namespace qel
