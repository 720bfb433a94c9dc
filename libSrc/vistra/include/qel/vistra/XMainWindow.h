#pragma once

#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QMainWindow>

#include <functional>

namespace qel {

class XMenuBar;
class XStatusBar;

// The base of every framework top-level window. Closing asks the close-dialog
// function first (false keeps the window open, nothing fired or saved), then
// fires listenerClosed (which saves bounds and full-screen state into the
// window node) and hides the developer tool windows with the last ordinary
// window.
// The event mix-in comes before AbstractWindow: that one's constructor adds the
// standard actions, whose events may already reach event() and the mix-in.
class VISTRA_EXPORT XMainWindow : public QMainWindow, public XEventPropagation<XMainWindow>, public AbstractWindow
{
public:
    explicit XMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XMainWindow() override;

    using QMainWindow::isWindow;
    using QMainWindow::update;

    void setCloseDialog(std::function<bool(QWidget *)> fn) { m_closeDialog = std::move(fn); }
    // Escape closes the window (through the close path).
    void setCloseOnKeyEscape();
    bool isGoingToBeDeleted() const { return m_goingToBeDeleted; }
    // The window's framework menu bar, installed on first use.
    XMenuBar *getCreateMenuBar();
    // The window's framework status bar; one replaces any other status bar on first use.
    XStatusBar *get_status_bar();
    // refreshGUI of every visible framework window.
    static void refreshAllWindows();

    XMainPanel *create_main_panel(Qt::Orientation orientation) override;
    void refreshGUI() override;
    void re_Layout() override;
    void checkKillToolWindows() override;
    QString toString() const override;
    QString qelType() const override;

protected:
    virtual void afterShownEvent();
    void cleanupBeforeFinalClose() override;

    bool event(QEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::function<bool(QWidget *)> m_closeDialog;
    bool m_goingToBeDeleted = false;
};

} // namespace qel
