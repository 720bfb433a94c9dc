// A GUI program on the runtime for the runtime's tests. Every modal box it
// shows is closed after 100 ms and reported on stdout as BOX:<title>|<text>.
//   PROBE_MAIN       the main method (default probe.ok)
//   PROBE_CALLBACK   a number returned by the before-test hook
//   PROBE_KEEP_BOXES boxes stay open (screenshots)
//   PROBE_HEADERS    the run goes through VistraTesting::mainTest with three header lines
//   PROBE_CONSOLE    the run goes through the console runner (a console kernel)
//   PROBE_PATHS      prints the configuration path named before the application object exists
//   PROBE_LOGWIN_APPLY  probe.logwindow applies a time format, then closes the last ordinary window
#include "qel/FileTools.h"
#include "qel/KernelTerminalConfig.h"
#include "qel/Logger.h"
#include "qel/QelTestFramework.h"
#include "qel/XNode.h"
#include "qel/vistra/DiaQelState.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/ContentLogPanel.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XRuntime.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Every application object of the run (the help box has its own) gets the timer.
void closeBoxes()
{
    if (qEnvironmentVariableIsSet("PROBE_KEEP_BOXES"))
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, []() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            say(QStringLiteral("BOX:%1|%2").arg(box->windowTitle(), box->text()));
        else if (dynamic_cast<qel::DiaQelState *>(modal)) {
            // The report's error heading names the code.
            for (QLabel *label : modal->findChildren<QLabel *>()) {
                if (label->text().startsWith(QStringLiteral("Log Error Messages")))
                    say(QStringLiteral("REPORT:%1").arg(label->text()));
            }
        }
        modal->close();
    });
    timer->start(100);
}
Q_COREAPP_STARTUP_FUNCTION(closeBoxes)

int ok(qel::KernelGUI &kernel)
{
    say(QStringLiteral("RAN ok, scale %1").arg(QString::fromLatin1(qgetenv("QT_SCALE_FACTOR"))));
    kernel.getCreateNodeApplication()->setString(QStringLiteral("mark"), QStringLiteral("saved"));
    return 0;
}

int seven(qel::KernelGUI &kernel)
{
    say(QStringLiteral("RAN seven"));
    kernel.getCreateNodeApplication()->setString(QStringLiteral("mark"), QStringLiteral("saved"));
    return 7;
}

// One line per level, for the logger set-up's level mask and appenders.
int levels(qel::KernelGUI &)
{
    const std::pair<std::uint32_t, const char *> rows[] = {{qel::LOG_LEVEL_FATAL, "LINE-FATAL"},
        {qel::LOG_LEVEL_ERROR, "LINE-ERROR"}, {qel::LOG_LEVEL_WARNING, "LINE-WARN"}, {qel::LOG_LEVEL_INFO, "LINE-INFO"},
        {qel::LOG_LEVEL_DEBUG, "LINE-DEBUG"}};
    for (const auto &row : rows)
        qel::detail::logAt(row.first, 0, "$", row.second);
    return 0;
}

// The path the running application object names for the configuration.
int paths(qel::KernelGUI &)
{
    say(QStringLiteral("POST:%1").arg(qel::VistraTesting::getAppConfigPath()));
    return 0;
}

// What the log window shows at the start, as LOGWIN:<visible>|<format>|<fraction>.
// With PROBE_LOGWIN_APPLY the window is opened, "%A-%H:%M:%S" with milliseconds
// applied, and the only ordinary window closed, which stores the window's state.
int logWindow(qel::KernelGUI &)
{
    qel::XLogWindow *w = qel::XLogWindow::get_LogWindow();
    if (!w) {
        say(QStringLiteral("LOGWIN:none"));
        return 1;
    }
    say(QStringLiteral("LOGWIN:%1|%2|%3")
            .arg(w->isVisible() ? "shown" : "hidden", QString::fromUtf8(w->getConfig().timeFormat))
            .arg(w->getConfig().afterComma));
    if (!qEnvironmentVariableIsSet("PROBE_LOGWIN_APPLY"))
        return 0;
    qel::XLogWindow::showLog(true, true);
    qel::ContentLogPanel *content = w->getContent();
    content->comboTimeFormat->item_select(QStringLiteral("%A-%H:%M:%S"), false);
    content->comboSecondFormat->setCurrentIndex(1, false);
    for (qel::XButton *button : w->findChildren<qel::XButton *>()) {
        if (button->text() == QStringLiteral("Apply"))
            button->click();
    }
    auto *main = new qel::XTestWindow();
    main->setDeleteOnClose(true);
    main->show();
    main->close();
    say(QStringLiteral("LOGWIN-CLOSED:%1").arg(w->isVisible() ? "shown" : "hidden"));
    return 0;
}

const qel::TestGuiContextAdder logWindowContext(logWindow, QStringLiteral("probe.logwindow"));
const qel::TestGuiContextAdder okContext(ok, QStringLiteral("probe.ok"));
const qel::TestGuiContextAdder levelsContext(levels, QStringLiteral("probe.levels"));
const qel::TestGuiContextAdder pathsContext(paths, QStringLiteral("probe.paths"));
const qel::TestGuiContextAdder sevenContext(seven, QStringLiteral("probe.seven"));
// The program's own line of the log header, registered by its load-time code.
const bool probeLine = qel::XAdditionalLibInfos::addLibInfo(QStringLiteral("lib:RuntimeProbe 1.0"), false);

} // namespace

int main(int argc, char **argv, char **envp)
{
    if (qEnvironmentVariableIsSet("PROBE_CALLBACK")) {
        const int code = qEnvironmentVariableIntValue("PROBE_CALLBACK");
        qel::KernelGUIConfig::callBackBeforeTest = [code](qel::KernelGUI &) { return code; };
    }
    const QString mainMethod = qEnvironmentVariableIsSet("PROBE_MAIN") ? QString::fromLocal8Bit(qgetenv("PROBE_MAIN"))
                                                                       : QStringLiteral("probe.ok");
    if (qEnvironmentVariableIsSet("PROBE_CONSOLE")) {
        qel::KernelTerminalConfig::flagTesting = true;
        return qel::QelTestFramework::mainTest(argc, argv, envp, false);
    }
    if (qEnvironmentVariableIsSet("PROBE_PATHS")) {
        qel::set_application_name(argv[0]);
        say(QStringLiteral("PRE:%1").arg(qel::XRuntime::get_config_path(QStringLiteral("qelvane"))));
    }
    if (qEnvironmentVariableIsSet("PROBE_HEADERS")) {
        // The start path of a program that brings its own log header.
        if (!qel::XRuntime::getInstance(QStringLiteral("qelvane")).init(argc, argv, envp, mainMethod))
            return 1;
        return qel::VistraTesting::mainTest(argc, argv, envp, true,
            {QStringLiteral("HEADER-one"), QStringLiteral("HEADER-two"), QStringLiteral("HEADER-three")});
    }
    return qel::XRuntime::runStandard(argc, argv, envp, QStringLiteral("qelvane"), mainMethod);
}
