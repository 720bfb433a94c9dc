/*
 * A QDialog that passes Qt's dialog signals and window events on to its listener lists. When it
 * closes, it writes its bounds into its window node. `exec` runs under an `XNestedLoop` guard, so
 * closes of other windows wait until the dialog returns. `create_main_panel` gives the dialog a
 * content panel that `refreshGUI` and `re_Layout` then work on.
 */
#include "qel/vistra/XDialog.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/XNode.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"

#include <QMoveEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace qel {

XDialog::XDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , XEventPropagation<XDialog>(this)
    , AbstractWindow(this)
{
    if (atomicFlagDebug.load())
        logDebug("XDialog::XDialog");
    // Stores the bounds as text under "bounds" on each close, so a later opening can read them
    // back; skipped when the dialog has no node.
    listenerClosed += [this] {
        if (XNode *node = getNodeWin())
            node->setString(QStringLiteral("bounds"), qt::toString(getBounds()));
    };
    connect(this, &QDialog::accepted, this, [this] { listenerAccepted.fire(); });
    connect(this, &QDialog::rejected, this, [this] { listenerRejected.fire(); });
    connect(this, &QDialog::finished, this, [this](int code) { listenerFinished.fire(code); });
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

XDialog::~XDialog()
{
    if (atomicFlagDebug.load())
        detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XDialog::~XDialog");
}

void XDialog::done(int code)
{
    // The base runs first, so the result and the accepted, rejected and finished listeners fire
    // before cleanup and the closed listener.
    QDialog::done(code);
    cleanupBeforeFinalClose();
    listenerClosed.fire();
}

void XDialog::accept()
{
    QDialog::accept();
    cleanupBeforeFinalClose();
    listenerClosed.fire();
}

void XDialog::reject()
{
    QDialog::reject();
    cleanupBeforeFinalClose();
    listenerClosed.fire();
}

int XDialog::exec()
{
    // While the guard lives, the close filter holds closes of other windows coming in during this
    // loop and makes them again once exec has returned.
    const XNestedLoop guard(this);
    return QDialog::exec();
}

bool XDialog::isExecOK(int code)
{
    // For example, `isExecOK(QDialog::Accepted)` runs the dialog modally and is true only when the
    // user accepted it.
    return exec() == code;
}

XMainPanel *XDialog::create_main_panel(Qt::Orientation orientation)
{
    if (XTools::isDebug())
        logDebug("XDialog::create_main_panel");
    m_contentPanel = new XMainPanel(orientation == Qt::Vertical);
    // A vertical box with no margins or spacing makes the panel fill the whole dialog.
    auto *box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_contentPanel);
    return m_contentPanel;
}

void XDialog::refreshGUI()
{
    if (m_contentPanel)
        m_contentPanel->refreshGUI();
    else
        detail::logAt(LOG_LEVEL_ERROR, 8, "XDialog::refreshGUI , panContent == nullptr");
}

void XDialog::re_Layout()
{
    if (m_contentPanel)
        m_contentPanel->re_Layout(true);
    // The dialog is fitted to its contents even when no panel was created.
    adjustSize();
}

QString XDialog::toString() const
{
    return typeAndName();
}

QString XDialog::qelType() const
{
    return QStringLiteral("XDialog");
}

void XDialog::afterShownEvent()
{
    afterShown();
}

bool XDialog::event(QEvent *e)
{
    // Propagation gets each event first; when it reports the event handled, QDialog never sees it.
    if (propagateEvent(e))
        return true;
    return QDialog::event(e);
}

void XDialog::moveEvent(QMoveEvent *e)
{
    QDialog::moveEvent(e);
    if (XTools::isDebug())
        logDebug("XDialog::moveEvent, posMemory:$", QStringLiteral("%1,%2").arg(e->pos().x()).arg(e->pos().y()));
    listenerMoved.fire();
}

void XDialog::resizeEvent(QResizeEvent *e)
{
    if (XTools::isDebug())
        logDebug(
            "XDialog::resizeEvent, size:$", QStringLiteral("%1,%2").arg(e->size().width()).arg(e->size().height()));
    // Resize listeners fire before the base handler, while move listeners fire after it.
    listenerResized.fire();
    QDialog::resizeEvent(e);
}

void XDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    afterShownEvent();
}

void XDialog::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    listenerHidden.fire();
}

} // namespace qel
