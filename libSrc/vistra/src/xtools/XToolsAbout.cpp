/*
 * Shows an about box with an optional picture and, on request, a second button that opens a dialog
 * listing the process environment. Without that button the box is modeless and deletes itself on
 * close. With it, the box runs in a nested loop so the clicked button can be read before the box
 * is deleted, and only then does the environment dialog open. The environment dialog is tied to a
 * node named WinShowEnvironment under the application node, lists the sorted entries after passing
 * each through the secret mask, and blocks in exec until it is closed.
 */
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"

#include "qel/Logger.h"
#include "qel/SecretMask.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"

#include <QBoxLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>

#include <algorithm>

namespace qel {

void XTools::showAboutQel(QWidget *parent, const QString &title, const QString &text, const QString &picturePath,
    bool withEnvButton)
{
    const QPixmap picture(picturePath);
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(title);
    box->setText(text);
    if (picture.isNull())
        logTest("::aboutQel, img == nullptr");
    else
        box->setIconPixmap(picture);
    // Modeless path: the box outlives this call, so Qt deletes it when it closes.
    if (!withEnvButton) {
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setStandardButtons(QMessageBox::Ok);
        box->show();
        return;
    }
    box->addButton(xt(QStringLiteral("OK")), QMessageBox::NoRole);
    auto *envButton =
        new XButton(xt(QStringLiteral("Show env")), xt(QStringLiteral("Show Environment Variables of this process")));
    box->addButton(envButton, QMessageBox::AcceptRole);
    // Blocks until the box closes; clickedButton must be read before the delete below, which also
    // frees the buttons the box took over.
    XNestedLoop::exec(*box);
    const bool showEnvironment = box->clickedButton() == envButton;
    delete box;
    // The environment dialog opens only after the about box is gone, so the two are never shown
    // together.
    if (showEnvironment)
        showEnv(parent, QStringLiteral("Qelvane Environment"));
}

void XTools::showEnv(QWidget *parent, const QString &title)
{
    XNode *nApp = KernelGUI::kernelGui()->getNodeApp();
    // Without an application node no dialog is shown.
    if (!nApp)
        return;
    XNode *node = nApp->getCreateNode(QStringLiteral("WinShowEnvironment"));

    XDialog dialog(parent);
    dialog.setTitle(title);
    dialog.setNodeWin(node);
    XMainPanel *content = dialog.createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    auto *framed = content->add(new XPanel(Qt::Vertical), true);
    framed->setMargins(0, 0, 0, 0);
    framed->setSunken();
    auto *list = framed->add(new XListBox, true);
    list->setToolTip(QString());
    list->setSizePolicy(growableSizePolicy());
    auto *buttons = content->add(new XPanel(Qt::Horizontal));
    buttons->setMargins(0, 0, 0, 0);
    static_cast<QBoxLayout *>(buttons->layout())->addStretch(1);
    auto *close = buttons->add(new XButton(xt(QStringLiteral("&Close Window"))));
    *close += [&dialog] { dialog.close(); };

    // QString order: UTF-16 code units, so upper-case names come first.
    QStringList environment = QProcess::systemEnvironment();
    std::sort(environment.begin(), environment.end());
    // Each entry is replaced by its masked form, so the list never receives the raw text.
    for (QString &entry : environment)
        entry = secret::maskedEntry(entry);
    list->addItems(environment);

    dialog.setBounds(50, 50, 600, 400);
    // The dialog lives on the stack, and the Close handler captures it by reference, so that
    // handler is only valid while exec runs.
    dialog.exec();
}

} // namespace qel
