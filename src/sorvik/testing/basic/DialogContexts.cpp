/*
 * Registers four GUI test contexts under names such as "dia.config". Each is a function that takes
 * the test kernel, opens one dialog or runs one scan, logs the outcome, and returns 0 or the code
 * of a failed key check. The TestGuiContextAdder constants at the end are built during static
 * initialisation, which is how the functions reach the kernel. "dia.config" shares state with the
 * kernel's test node: it reads a settings record from the child "cfg" and writes it back only when
 * the dialog is confirmed. The two dialog tests set the global language to German before opening
 * their dialog.
 */
#include "testing/basic/DialogContexts.h"

#include "app/DiaFirstMessage.h"
#include "config/DiaSorvikConfig.h"
#include "config/WinSorvikConfig.h"
#include "testing/ContextCourse.h"
#include "win/DiaHistory.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XDirInfo.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QTimer>

namespace testSorvik {

namespace {

// Wall-clock microseconds may step back; a step back counts as no time.
std::uint64_t since(std::uint64_t start)
{
    const std::uint64_t now = qel::getMicroseconds();
    // Example: start 1000 and now 1500 give 500. Now 900 gives 0 instead of an unsigned value
    // wrapped near 2^64.
    return now > start ? now - start : 0;
}

// Opens the settings dialog on a tab once it shows (run() builds the dialog
// itself, inside its own event loop).
void openTabWhenShown(int tab)
{
    // A zero-delay single shot runs only when an event loop processes timers, and here that is the
    // loop run() enters. If no visible settings dialog exists when it fires, nothing happens and
    // it is not retried.
    QTimer::singleShot(0, [tab]() {
        // Every visible settings dialog among the top-level widgets gets the tab. Other widgets,
        // hidden dialogs and a dialog without a tab widget are skipped.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<sorvik::DiaSorvikConfig *>(w);
            if (!dialog || !dialog->isVisible() || !dialog->tabs)
                continue;
            // A negative index, or an index past the end (e.g. tab 7 on a dialog with 4 tabs),
            // leaves the current tab unchanged and only logs a warning.
            if (tab >= 0 && tab < dialog->tabs->count())
                dialog->tabs->setCurrentIndex(tab);
            else
                qel::logWarn("dia.config, no tab $, the first shows", tab);
        }
    });
}

// OK and OK_SAVE append the returned language code. Any other result, including values not listed
// here, reads as CANCEL.
QString firstMessageText(const sorvik::DiaFirstMessage::RunResult &answer)
{
    switch (answer.result) {
    case sorvik::DiaFirstMessage::OK:
        return QStringLiteral("OK, return:") + answer.lang;
    case sorvik::DiaFirstMessage::OK_SAVE:
        return QStringLiteral("OK_SAVE, return:") + answer.lang;
    default:
        return QStringLiteral("CANCEL");
    }
}

} // namespace

int test_dia_config(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("tab"));
    // Get-or-create: on a configuration where this context never ran there
    // is no test node yet.
    qel::XNode *cfg = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("cfg"));
    // The record is filled from the node and printed before the dialog opens, so the log shows the
    // values the dialog starts with.
    sorvik::WinSorvikConfig record;
    record.fromNode(cfg);
    record.print(4);
    qel::logDebug("---------------------");

    if (kernel.hasKey(QStringLiteral("tab")))
        openTabWhenShown(kernel.getInt(QStringLiteral("tab"), 0));
    // No parent widget is passed. The returned record is a separate value from record, so the node
    // is untouched until toNode below.
    const sorvik::WinSorvikConfig result = sorvik::DiaSorvikConfig::run(nullptr, record);
    // A cancelled dialog hands back a record with no threads.
    if (result.countThreads != 0) {
        result.print(4);
        // The node is updated before saveConfig, so the saved configuration holds the confirmed
        // values.
        result.toNode(cfg);
        qel::VistraTesting::saveConfig();
    } else {
        qel::logDebug("dialog cancelled");
    }
    return 0;
}

int test_dia_showFirstMessage(qel::KernelGUI &)
{
    // Set before run() so the dialog is built in German. The assignment is not undone, so the
    // language stays German for the rest of the process.
    qel::XTools::lang = QStringLiteral("de");
    const sorvik::DiaFirstMessage::RunResult answer = sorvik::DiaFirstMessage::run();
    qel::logDebug("sLang:$", firstMessageText(answer));
    return 0;
}

// Returns a fresh vector on each call, so edits made in the dialog never change the list the next
// run starts with.
std::vector<QString> sample_history()
{
    return {QStringLiteral("Jürgen"), QStringLiteral("Anna"), QStringLiteral("Björn"), QStringLiteral("Katharina"),
        QStringLiteral("blubbel"), QStringLiteral("quirxö"), QStringLiteral("Schnuffi"), QStringLiteral("Hasi")};
}

int test_dia_editHist(qel::KernelGUI &)
{
    qel::XTools::lang = QStringLiteral("de");
    const sorvik::DiaHistory::Result result = sorvik::DiaHistory::run(sample_history());
    // A dismissed dialog logs nothing. An accepted one logs the texts in the order the result
    // holds them.
    if (result.accepted) {
        for (const QString &text : result.texts)
            qel::logDebug("$", text);
    }
    return 0;
}

int test_dirInfo(qel::KernelGUI &kernel)
{
    // A nonzero code from the key check becomes the context's result, and no scan happens.
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("open"), QString(),
            QStringLiteral("--open /data/myData")))
        return code;
    const QString folder = kernel.getStringExt(QStringLiteral("open"));
    qel::logDebug("Recursive scan <<<$>>>", folder);

    std::uint64_t start = qel::getMicroseconds();
    qel::XDirInfo scan;
    scan.scan_dir(folder);
    qel::logDebug("Recursive scan within:$ sec, DirInfo:{$}",
        qel::formatMicrosecond_as_Sec(since(start)), scan.toString());

    // start is reset here so that the second timing covers only the copy, not the scan's logging.
    start = qel::getMicroseconds();
    qel::XDirInfo copy;
    // Assigning into an existing object, not copy-constructing one, makes this measure XDirInfo's
    // copy assignment.
    copy = scan;
    const std::uint64_t elapsed = since(start);
    qel::logDebug("Copy of DirInfo in $ sec, di:{$}", qel::formatMicrosecond_as_Sec(elapsed), copy.toString());
    return 0;
}

namespace {

// Each adder is a namespace-scope constant that registers its function under the given name. The
// unnamed namespace keeps these objects private to this file.
const qel::TestGuiContextAdder diaConfigContext(test_dia_config, QStringLiteral("dia.config"));
const qel::TestGuiContextAdder diaFirstMessageContext(test_dia_showFirstMessage,
    QStringLiteral("dia.showFirstMessage"));
const qel::TestGuiContextAdder diaEditHistContext(test_dia_editHist, QStringLiteral("dia.editHist"));
const qel::TestGuiContextAdder dirInfoContext(test_dirInfo, QStringLiteral("dirInfo"));

} // namespace

} // namespace testSorvik
