#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMainWindow.h"

#include <QString>

namespace qel {

// The base of the developer tool windows (log, statistics). A tool window
// reports itself as one, so window lists and the last-window check leave it
// out, and its final close only fires its own closed listeners: closing it
// never starts the frame's last-window handling. GUI thread only.
class VISTRA_EXPORT XToolWindow : public XMainWindow
{
public:
    explicit XToolWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XToolWindow() override;

    QString qelType() const override;
    bool isToolWindow() const override { return true; }

protected:
    void cleanupBeforeFinalClose() override;
};

} // namespace qel
