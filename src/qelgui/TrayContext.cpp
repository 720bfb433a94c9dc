// vistra.tray: a tray icon whose four activation lists log and write into the
// window's status line. Without a tray host the icon is not shown (said once
// in the log); the buttons deliver the same activations, so the lists can be
// tried anyway. The window also shows an SVG picture and a spacer.

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSpacer.h"
#include "qel/vistra/XSvgWidget.h"
#include "qel/vistra/XTray.h"

namespace {

int tray(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.tray"));
    auto *status = new qel::XLabel();
    status->setSunken();
    status->setMinimumHeight(28);
    // Each message goes both to the log and to the status line, so every activation is visible
    // with or without a console.
    auto say = [status](const QString &text) {
        qel::logInfo("vistra.tray, $", text);
        status->setString(text);
    };

    auto *top = root->create<qel::XPanel>(Qt::Horizontal);
    top->add(new qel::XSvgWidget(), false)->set_args(QStringLiteral(":/res/icons/qv_64x64.svg"), QSize(64, 64));
    top->add(new qel::XSpacer(), true);
    auto *text = top->add(new qel::XLabel(QStringLiteral("Click, double-click, middle-click or right-click\n"
                                                         "the tray icon, or use the buttons below.")),
        false);
    text->setAlignmentRightV();

    // Parented to root, so the icon goes away with the window.
    auto *icon = new qel::XTray(root);
    // A class-wide static flag, so it affects every XTray, not only this icon.
    qel::XTray::atomicFlagDebug = true;
    icon->set_icon(QStringLiteral(":/res/icons/qv_64x64.svg"), QSize(22, 22));
    icon->setToolTip(QStringLiteral("vistra.tray"));
    icon->listenerTrigger += [say] { say(QStringLiteral("tray: trigger (single click)")); };
    icon->listenerDoubleClick += [say] { say(QStringLiteral("tray: double click")); };
    icon->listenerMiddleClick += [say] { say(QStringLiteral("tray: middle click")); };
    icon->listenerContext += [say] { say(QStringLiteral("tray: context menu request")); };

    auto *buttons = root->create<qel::XPanel>(Qt::Horizontal);
    const struct
    {
        const char *text;
        QSystemTrayIcon::ActivationReason reason;
    } reasons[] = {{"Trigger", QSystemTrayIcon::Trigger}, {"Double click", QSystemTrayIcon::DoubleClick},
        {"Middle click", QSystemTrayIcon::MiddleClick}, {"Context", QSystemTrayIcon::Context}};
    for (const auto &r : reasons) {
        auto *button = buttons->add(new qel::XButton(QString::fromLatin1(r.text)), false);
        // The reason is copied into a local so each lambda keeps its own value rather than a
        // reference into the loop.
        const QSystemTrayIcon::ActivationReason reason = r.reason;
        *button += [icon, reason] { emit icon->activated(reason); };
    }
    buttons->add(new qel::XSpacer(), true);
    root->add(status, false);

    // Only the icon's visibility depends on a tray being there; the buttons and lists work either
    // way.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon->show();
        say(QStringLiteral("the tray icon is shown"));
    } else {
        say(QStringLiteral("no system tray here: the tray icon is not shown"));
    }
    root->resize(520, 170);
    root->show();
    return kernel.exec();
}

// Built during static initialisation, pairing tray with its name and description.
const qel::TestGuiContextAdder trayContext(tray, QStringLiteral("vistra.tray"),
    QStringLiteral("tray icon whose four activation lists report, with an SVG picture and a spacer"));

} // namespace
