#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QDialog>

#include <functional>

namespace qel {

// The base of every framework dialog. Qt's finished/accepted/rejected reach
// the listener lists; every close path (accept, reject, done) fires
// listenerClosed, which stores the bounds in the window node. accept() and
// reject() pass through done(), so listenerClosed fires twice for them.
// The event mix-in comes before AbstractWindow: that one's constructor adds the
// standard actions, whose events may already reach event() and the mix-in.
class VISTRA_EXPORT XDialog : public QDialog, public XEventPropagation<XDialog>, public AbstractWindow
{
public:
    explicit XDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XDialog() override;

    using QDialog::isWindow;
    using QDialog::update;

    void accept() override;
    void reject() override;
    void done(int code) override;
    // Runs modally; a close of the parent window meanwhile rejects the dialog
    // and waits for it to return (XNestedLoop).
    int exec() override;
    // Runs the dialog modally; whether its result equals code.
    bool isExecOK(int code);

    XMainPanel *create_main_panel(Qt::Orientation orientation) override;
    void refreshGUI() override;
    void re_Layout() override;
    QString toString() const override;
    QString qelType() const override;

    XEventListener<std::function<void(int)>> listenerFinished;
    XEventListener<std::function<void()>> listenerAccepted;
    XEventListener<std::function<void()>> listenerRejected;

    static XAtomic<bool> atomicFlagDebug;

protected:
    virtual void afterShownEvent();
    void cleanupBeforeFinalClose() override { }

    bool event(QEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

} // namespace qel
