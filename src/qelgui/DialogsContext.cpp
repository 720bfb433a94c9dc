// vistra.dialogs: buttons that open the framework's dialogs: the about box,
// the environment viewer, the end-of-run report (two parameters, log lines and
// error lines for code 7) and the XML viewer of a small tree.

#include "qel/TestContextAdder.h"
#include "qel/XNode.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/DiaQelEnv.h"
#include "qel/vistra/DiaQelState.h"
#include "qel/vistra/DiaXmlShowSimple.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XPanel.h"

#include <QTimer>

#include <memory>

namespace {

// Builds the parameters shown in the end-of-run report: program and command, then two command-line
// items appended in order, size 640x480 and QELSTYLE dark.
qel::StartTestParameter demoParameters()
{
    qel::StartTestParameter parameter;
    parameter.program = QStringLiteral("/usr/local/bin/qelgui");
    parameter.command = QStringLiteral("vistra.dialogs");
    qel::CommandLineItem size;
    size.key = QStringLiteral("size");
    size.value = QStringLiteral("640x480");
    qel::CommandLineItem style;
    style.key = QStringLiteral("QELSTYLE");
    style.value = QStringLiteral("dark");
    parameter.items << size << style;
    return parameter;
}

// Each button runs its handler on click. The same handlers run when QELDEMO_DIALOG names a button,
// so the automatic opening and a user click show the same dialog.
int dialogs(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.dialogs"));
    qel::XButton *about = root->createButton(QStringLiteral("About box"));
    *about += [root] {
        qel::DiaAbout::show(root, QStringLiteral(":res/html/about.html"), QStringLiteral("About"),
            QStringLiteral("vistra dialogs demo"));
    };
    qel::XButton *env = root->createButton(QStringLiteral("Environment"));
    *env += [root] { qel::DiaQelEnv::show(root); };
    qel::XButton *report = root->createButton(QStringLiteral("End-of-run report (code 7)"));
    *report += [] {
        // The report is a stack object opened with exec, so the click handler blocks until it
        // closes and it is destroyed when the lambda returns. It gets the demo parameters, three
        // log lines, two error lines and the code 7.
        qel::DiaQelState report;
        report.setInfos(demoParameters(),
            {QStringLiteral("INFO  context started"), QStringLiteral("INFO  two windows opened"),
                QStringLiteral("DEBUG window closed")},
            {QStringLiteral("ERROR could not read /tmp/missing.xml"), QStringLiteral("ERROR EXIT_QEL_ERROR 7")}, 7);
        report.resize(1000, 600);
        report.exec();
    };
    qel::XButton *xml = root->createButton(QStringLiteral("XML viewer"));
    *xml += [] {
        // The tree is declared before the viewer, so the viewer is destroyed first and never
        // outlives the node it was given by raw pointer.
        std::unique_ptr<qel::XNode> tree(qel::XNode::createRoot(QStringLiteral("config")));
        tree->setString(QStringLiteral("style"), QStringLiteral("dark"));
        tree->getCreateNode(QStringLiteral("Window"))->setString(QStringLiteral("bounds"), QStringLiteral("0,0,640,480"));
        qel::DiaXmlShowSimple viewer;
        viewer.setShowNode(tree.get());
        viewer.resize(500, 300);
        viewer.exec();
    };
    root->createSpacer();
    root->resize(320, 200);
    root->show();
    // QELDEMO_DIALOG=about|env|report|xml opens that dialog at once (for pictures of it).
    const QString open = qEnvironmentVariable("QELDEMO_DIALOG");
    // Only exact values match; an unset variable or any other text gives nullptr and nothing
    // opens. For example, QELDEMO_DIALOG=xml picks the XML viewer button.
    qel::XButton *first = open == QStringLiteral("about") ? about
        : open == QStringLiteral("env")                    ? env
        : open == QStringLiteral("report")                 ? report
        : open == QStringLiteral("xml")                    ? xml
                                                           : nullptr;
    if (first)
        QTimer::singleShot(100, first, [first] { first->click(); });
    return kernel.exec();
}

// Registers the function under the name vistra.dialogs when static objects are initialised.
const qel::TestGuiContextAdder dialogsContext(dialogs, QStringLiteral("vistra.dialogs"),
    QStringLiteral("buttons opening the about box, environment viewer, end-of-run report and XML viewer"));

} // namespace
