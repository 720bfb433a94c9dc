/*
 * Runs the Qel Control dialog and, only if it is accepted, applies its settings in turn: debug
 * frame drawing, logger mask, language, QEvent filter, tools debug flag and font scale. A change
 * of style or language, and then a change of font scale, each ask whether to restart. A restart
 * sets the kernel's reboot flag and ends the event loop through loopExit, whose function can be
 * replaced.
 */
#include "qel/vistra/QelControl.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PanelLogger.h"
#include "qel/vistra/PanelQEvents.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDiaQelControl.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>

#include <memory>

namespace qel {

namespace {

// Attribute on the root node that holds the language code last applied.
const QString kControlLang = QStringLiteral("lang");

// Each part is followed by a newline, the last one too; an empty QString gives a blank line.
QString lines(const QStringList &parts)
{
    QString text;
    for (const QString &part : parts)
        text += part + QLatin1Char('\n');
    return text;
}

} // namespace

// Returns a reference to one static function, so callers can swap how the loop ends; by default it
// calls QCoreApplication::exit with the given code.
std::function<void(int)> &QelControl::loopExit()
{
    static std::function<void(int)> exitLoop = [](int code) { QCoreApplication::exit(code); };
    return exitLoop;
}

// The kernel restarts the program once the loop has ended.
static void restart()
{
    // The flag is set before the loop is told to exit, so it is already in place when the loop
    // returns.
    Kernel::setRebootProgram(true);
    QelControl::loopExit()(0);
}

QString QelControl::textStyleQuestion()
{
    return lines({QStringLiteral("You selected an other style"), QStringLiteral("Or an other language"),
        QStringLiteral("To make this as current style/language"),
        QStringLiteral("Application must restart to make it work"), QString(),
        QStringLiteral("Do you want to restart Application now ?")});
}

QString QelControl::textFontQuestion(const QString &configPath)
{
    return lines({QStringLiteral("You selected an other font size"),
        QStringLiteral("To make this as current font size"), QStringLiteral("Application must restart to make it work"),
        QString(), QStringLiteral("If something goes wrong after restart"),
        QStringLiteral("you should finish the program and delete configuration"), configPath, QString(),
        QStringLiteral("Do you want to restart Application now ?")});
}

// The font scale is read before the dialog opens, so a change made in it can be found afterwards.
// If the dialog is cancelled, nothing is applied.
void QelControl::showControl(QWidget *parent)
{
    KernelGUI *kernel = KernelGUI::kernelGui();
    XNode *root = kernel ? kernel->getNodeRoot() : nullptr;
    if (!root)
        nullPointerHandling(__FILE__, __LINE__, "nEngine == NULL");
    const int fontScaleBefore = Qelvane::getFontScale();

    auto dialog = std::make_unique<XDiaQelControl>(parent);
    if (dialog->exec() != QDialog::Accepted)
        return;

    // The frame flag is stored here and read again below to choose the frame colour.
    XPanel::atomicFlagDrawDebugRect.store(dialog->getLayout()->isChecked());

    const unsigned mask = dialog->getLogger()->mask();
    Logger::getLogger()->setLogLevelMask(mask);

    // The language is compared with the stored value before that value is overwritten; a root
    // without the attribute counts as "en".
    const bool langChanged = XTools::lang != root->getString(kControlLang, QStringLiteral("en"));
    root->setString(kControlLang, XTools::lang);

    XNode *nLogger = kernel->getNodeLogger();
    XFilterQEvents filter = dialog->getQEvents()->toFilter();
    // Without a logger node the mask and filter are still applied but not stored.
    if (nLogger)
        nLogger->setUInt(QStringLiteral("BitMask"), mask);
    // Output off leaves the filter's lists as they were.
    if (EventFilter *eventFilter = kernel->event_filter())
        eventFilter->set_what_you_see(filter);
    if (nLogger)
        filter.toNode(nLogger->getCreateNode(QStringLiteral("QEventsDebug"), QString()));

    // The debug frame colour contrasts with the style: white on dark, black on light.
    if (XPanel::atomicFlagDrawDebugRect.load())
        XPanel::colFrameDebug = KernelGUI::isQelStyleDark() ? QColor(Qt::white) : QColor(Qt::black);
    XTools::setDebug(dialog->getToolsDebug()->isChecked());

    const QString style = dialog->getStyle()->currentText();
    const unsigned fontScale = dialog->getFontScale()->selected();
    // A scale outside 50 to 300 is ignored; the dialog offers 100 to 300.
    if (fontScale >= 50 && fontScale <= 300)
        Qelvane::setFontScale(static_cast<int>(fontScale));
    // The running style's name, compared below with the name chosen in the dialog.
    const QString styleNow = KernelGUI::isQelStyleDark() ? QStringLiteral("dark") : QStringLiteral("standard");
    // Every value needed later is already in locals, so the dialog is destroyed before any
    // question box appears.
    dialog.reset();

    if (style != styleNow || langChanged) {
        KernelGUI::setQelStyleNew(style);
        if (XBox::ask_yes_no(parent, QStringLiteral("Style"), textStyleQuestion()) == XBox::YES) {
            logDebug("new style will be '$'", style);
            restart();
        }
    }
    // After a Yes the loop is ending: a second box could not be answered.
    if (static_cast<int>(fontScale) != fontScaleBefore && !Kernel::isRebootProgram()) {
        // The configuration path is shown so the user knows which file to delete if the restart
        // goes wrong.
        const QString path = Qelvane::get_absolute_file_path().absoluteFilePath();
        if (XBox::ask_yes_no(parent, QStringLiteral("Font Size"), textFontQuestion(path)) == XBox::YES)
            restart();
    }
}

} // namespace qel
