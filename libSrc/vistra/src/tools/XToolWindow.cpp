#include "qel/vistra/XToolWindow.h"

namespace qel {

XToolWindow::XToolWindow(QWidget *parent, Qt::WindowFlags flags) : XMainWindow(parent, flags) { }

XToolWindow::~XToolWindow() = default;

QString XToolWindow::qelType() const { return QStringLiteral("XToolWindow"); }

// Deliberately not XMainWindow's version: no final-close mark and no
// last-window check, which would otherwise hide the tools with themselves.
void XToolWindow::cleanupBeforeFinalClose() { listenerClosed.fire(); }

} // namespace qel
