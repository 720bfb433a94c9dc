// A GUI program on the runtime for the runtime's tests. Every modal box it
// shows is closed after 100 ms and reported on stdout as BOX:<title>|<text>.
//   PROBE_MAIN       the main method (default probe.ok)
//   PROBE_CALLBACK   a number returned by the before-test hook
//   PROBE_KEEP_BOXES boxes stay open (screenshots)
#include "qel/XNode.h"
#include "qel/vistra/DiaQelState.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XRuntime.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>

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
        else if (dynamic_cast<qel::DiaQelState *>(modal))
            say(QStringLiteral("REPORT:%1").arg(static_cast<qel::DiaQelState *>(modal)->copyToClipboard().section('\n', 3, 3)));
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

const qel::TestGuiContextAdder okContext(ok, QStringLiteral("probe.ok"));
const qel::TestGuiContextAdder sevenContext(seven, QStringLiteral("probe.seven"));

} // namespace

int main(int argc, char **argv, char **envp)
{
    if (qEnvironmentVariableIsSet("PROBE_CALLBACK")) {
        const int code = qEnvironmentVariableIntValue("PROBE_CALLBACK");
        qel::KernelGUIConfig::callBackBeforeTest = [code](qel::KernelGUI &) { return code; };
    }
    const QString mainMethod = qEnvironmentVariableIsSet("PROBE_MAIN") ? QString::fromLocal8Bit(qgetenv("PROBE_MAIN"))
                                                                       : QStringLiteral("probe.ok");
    return qel::XRuntime::runStandard(argc, argv, envp, QStringLiteral("qelvane"), mainMethod);
}
