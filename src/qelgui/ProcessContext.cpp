// vistra.process: the process start dialog over a command-line URL.
//   --url URL   the command line (default "x:?/bin/echo;run;cfg=a.xml;v=1")
//   --env TEXT  prefilled environment text ("A=1;B=2")
//   --answer replace|new|cancel  presses that button half a second after the start
// "Start new Process" starts the program as a child; its output goes to ours.
// A program that cannot start is said in a warning box with the reason.
// "Replace Process" ends the run (the configuration saved) and the process
// becomes the program; one that cannot start is said in the same box and
// the dialog stays.

#include "qel/Logger.h"
#include "qel/XProcess.h"
#include "qel/vistra/DiaStartProcess.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLineEdit.h"

#include <QAbstractButton>
#include <QTimer>

namespace {

int process(qel::KernelGUI &kernel)
{
    QString url = kernel.getString(QStringLiteral("url"));
    if (url.isEmpty())
        url = QStringLiteral("x:?/bin/echo;run;cfg=a.xml;v=1");
    qel::CommandLine cmd;
    if (!cmd.fromURL(url))
        qel::logWarn("vistra.process, URL not understood <<<$>>>", url);
    qel::DiaStartProcess dialog(nullptr);
    dialog.setupGui(cmd);
    dialog.setWindowTitle(QStringLiteral("vistra.process"));
    dialog.setBounds(50, 50, 700, 300);
    const QList<qel::XLineEdit *> edits = dialog.findChildren<qel::XLineEdit *>();
    if (!edits.isEmpty())
        edits.last()->setText(kernel.getString(QStringLiteral("env")));
    QObject::connect(&dialog, &QDialog::finished, [&dialog](int answer) {
        if (answer == qel::DiaStartProcess::ANSWER_NEW) {
            qel::XProcess *started = dialog.fromGUI().startProgram();
            // A child that never ran reports no end and would stay ours.
            if (qel::DiaStartProcess::show_start_failure(nullptr, started))
                delete started;
        } else if (answer == qel::DiaStartProcess::ANSWER_REPLACE)
            qel::DiaStartProcess::replace_process(nullptr, dialog.fromGUI());
    });
    const QString press = kernel.getString(QStringLiteral("answer"));
    if (!press.isEmpty()) {
        const QString text = press == QLatin1String("replace") ? QStringLiteral("Replace Process")
            : press == QLatin1String("new")                    ? QStringLiteral("Start new Process")
                                                               : QStringLiteral("Cancel");
        QTimer::singleShot(500, &dialog, [&dialog, text]() {
            for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
                if (button->objectName() == text) {
                    button->click();
                    return;
                }
            }
            qel::logError("vistra.process, no button <<<$>>>", text);
        });
    }
    dialog.show();
    return kernel.exec();
}

const qel::TestGuiContextAdder processContext(process, QStringLiteral("vistra.process"),
    QStringLiteral("the process start dialog; --url URL, --env TEXT, --answer replace|new|cancel"));

} // namespace
