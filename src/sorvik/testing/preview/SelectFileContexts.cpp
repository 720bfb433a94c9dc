/*
 * Registers two test contexts for the file selection dialog, "dia.selFile" and
 * "dialogs.selectFile.pluginTest". Each builds a test window with a result label and a row of
 * buttons. Each button opens a dialog, either through the static select_file or as a DiaSelectFile
 * object on the stack, and writes the chosen path or the cancel text on the label. The dialogs
 * keep their settings in children of the window's test node, named by dialog kind. Keys given on
 * the command line open the custom dialog once, right after the window shows.
 */
#include "testing/preview/SelectFileContexts.h"

#include "preview/DiaSelectFile.h"
#include "preview/XFileDialogHelper.h"
#include "testing/ContextCourse.h"
#include "testing/preview/PreviewXYZ.h"

#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace testSorvik {

// The filter strings shared by both contexts; the long and short text filters differ only by
// *.nas, *.pc and *.ses.
const QString SelectFileFilters::textLong
    = QStringLiteral("Text files (*.txt *.cpp *.h *.c *.hpp *.html *.xml *.nas *.pc *.ses)");
const QString SelectFileFilters::textShort = QStringLiteral("Text files (*.txt *.cpp *.h *.c *.hpp *.html *.xml)");
// The stray comma is as the filter has always been written; the file view ignores it.
const QString SelectFileFilters::image = QStringLiteral("Image files (*.png *.gif *.jpg *.svg, *.gif *.bmp)");
const QString SelectFileFilters::any = QStringLiteral("Any files (*)");
const QString SelectFileFilters::xyz = QStringLiteral("XYZ files (*.xyz)");

namespace {

// The label that receives the results, taking the room above the buttons.
qel::XLabel *createResultLabel(qel::XPanel &content)
{
    qel::XLabel *label = content.createLabel(QStringLiteral("file"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    label->setSizePolicy(policy);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("result"));
    return label;
}

void showResult(const QPointer<qel::XLabel> &label, const QString &chosen)
{
    // The button actions keep the label by guarded pointer and write to it only while it exists.
    // An empty result stands for a cancelled dialog.
    if (label)
        label->setString(chosen.isEmpty() ? QStringLiteral("CANCELLED SELECTION") : chosen);
}

qel::XNode *testChild(qel::XTestWindow &window, const QString &type)
{
    qel::XNode *test = window.getNodeTest();
    // Null when the window has no test node; the dialogs are then set up with a null node.
    return test ? test->getCreateNode(type) : nullptr;
}

} // namespace

int test_dia_selFile(qel::KernelGUI &kernel)
{
    // No key is required; --dir and --select are both optional.
    if (const int code = ContextCourse::checkKeys(kernel, QString(), QStringLiteral("dir,select"), QString()))
        return code;
    const QString dir = kernel.getStringExt(QStringLiteral("dir"));
    const QString select = kernel.getStringExt(QStringLiteral("select"));
    // Only a --dir that is given is checked; it ends the context with code 4 when it is no folder.
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        qel::logError("file '$' does not exist", dir);
        return 4;
    }

    qel::XTestWindow window(kernel);
    qel::XMainPanel *content = window.createContentPanel(true);
    QPointer<qel::XLabel> label(createResultLabel(*content));
    qel::XPanel *row = content->createPanelHorizontal();
    // All three buttons of this context share the one "DiaSelectFile" node.
    qel::XNode *node = testChild(window, QStringLiteral("DiaSelectFile"));

    qel::XButton *multi
        = row->createButton(QStringLiteral("&1 open file"), QStringLiteral("Multi Filter, static version"));
    *multi = [node, label]() {
        showResult(label,
            sorvik::DiaSelectFile::select_file(
                node, QStringList{SelectFileFilters::any, SelectFileFilters::image, SelectFileFilters::textLong}));
    };
    qel::XButton *simple
        = row->createButton(QStringLiteral("&2 open file"), QStringLiteral("Simple Filter, static version"));
    *simple = [node, label]() { showResult(label, sorvik::DiaSelectFile::select_file(node, SelectFileFilters::any)); };
    // Builds a fresh dialog on each call. The node comes first, then the filters, then the folder
    // and the entry, each of these two only when not empty. The result goes to the label, and an
    // empty result shows as a cancel.
    auto custom = [node, label](const QString &folder, const QString &entry) {
        sorvik::DiaSelectFile dialog;
        dialog.setup(node);
        dialog.setNameFilters({SelectFileFilters::any, SelectFileFilters::image, SelectFileFilters::textShort});
        if (!folder.isEmpty())
            dialog.fileDialog()->setDirectory(folder);
        if (!entry.isEmpty())
            dialog.select_entry(entry);
        showResult(label, dialog.getSelectedFile());
    };
    qel::XButton *object
        = row->createButton(QStringLiteral("&3 open file"), QStringLiteral("Multi Filter, CUSTOM version"));
    *object = [custom]() { custom(QString(), QString()); };
    ContextCourse::addEndRow(*row, &window);

    window.setBounds(50, 50, 600, 400);
    ContextCourse::logFirstShown(window);
    window.show();
    if (!dir.isEmpty() || !select.isEmpty()) {
        const QString folder = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
        // A relative --select is resolved against --dir, else against the current directory: --dir
        // /tmp --select a.txt gives "/tmp/a.txt".
        const QString entry = select.isEmpty()
            ? QString()
            : QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(select);
        // A zero timer on the window opens the dialog from the event loop, after show and once
        // kernel.execute runs. The timer is dropped if the window goes first.
        QTimer::singleShot(0, &window, [custom, folder, entry]() { custom(folder, entry); });
    }
    return kernel.execute();
}

namespace {

// Registers the context under "dia.selFile" when the program's static objects are built.
const qel::TestGuiContextAdder selFileContext(test_dia_selFile, QStringLiteral("dia.selFile"));

} // namespace

} // namespace testSorvik

namespace testVistra {

using testSorvik::SelectFileFilters;

int test_selectFile_pluginTest(qel::KernelGUI &kernel)
{
    // No key is required; only --select is allowed.
    if (const int code = testSorvik::ContextCourse::checkKeys(kernel, QString(), QStringLiteral("select"), QString()))
        return code;
    const QString select = kernel.getStringExt(QStringLiteral("select"));
    qel::XTestWindow window(kernel);
    qel::XMainPanel *content = window.createContentPanel(true);
    QPointer<qel::XLabel> label(testSorvik::createResultLabel(*content));
    qel::XPanel *row = content->createPanelHorizontal();
    qel::XNode *test = window.getNodeTest();

    qel::XButton *standard
        = row->createButton(QStringLiteral("open file (standard)"), QStringLiteral("Multi Filter, static version"));
    *standard = [test, label]() {
        // The standard dialog uses its own "XFileDialogMultiPreview.multiFilter" node, apart from
        // the custom dialog's node.
        qel::XNode *node = test ? test->getCreateNode(QStringLiteral("XFileDialogMultiPreview.multiFilter")) : nullptr;
        testSorvik::showResult(label,
            sorvik::DiaSelectFile::select_file(
                node, QStringList{SelectFileFilters::textLong, SelectFileFilters::image, SelectFileFilters::any}));
    };
    auto runCustom = [test, label](const QString &entry) {
        const QString type = QStringLiteral("DiaSelectFile-xyz");
        // query only looks the node up. This tells a first run, which has no node yet, apart from
        // a later run that keeps one.
        qel::XNode *node = test ? test->query(type) : nullptr;
        if (test && !node) {
            node = test->getCreateNode(type);
            // The framework's sample folder, on the first run only: later runs
            // start where the dialog left off.
            if (qEnvironmentVariableIsSet("QELPATH"))
                node->setString(QStringLiteral("path"),
                    qel::ensureNativePath(qel::replaceEnv(QStringLiteral("$(QELPATH)/source/qel/data/"))));
        }
        sorvik::DiaSelectFile dialog;
        dialog.setup(node);
        // The example preview joins the dialog's previews, so ".xyz" files can be shown through
        // PreviewXYZ.
        dialog.add_preview(new diaSelImageExtendedPlugin_Test::PreviewXYZ);
        dialog.setNameFilters({SelectFileFilters::xyz, SelectFileFilters::any});
        if (!entry.isEmpty())
            dialog.select_entry(entry);
        testSorvik::showResult(label, dialog.getSelectedFile());
    };
    qel::XButton *custom
        = row->createButton(QStringLiteral("open file (CUSTOM)"), QStringLiteral("Multi Filter, static version"));
    *custom = [runCustom]() { runCustom(QString()); };
    testSorvik::ContextCourse::addEndRow(*row, &window);

    window.setBounds(50, 50, 600, 400);
    testSorvik::ContextCourse::logFirstShown(window);
    window.show();
    if (!select.isEmpty()) {
        // --select is resolved against the current directory before the dialog opens.
        const QString entry = QFileInfo(select).absoluteFilePath();
        QTimer::singleShot(0, &window, [runCustom, entry]() { runCustom(entry); });
    }
    return kernel.execute();
}

namespace {

const qel::TestGuiContextAdder pluginTestContext(
    test_selectFile_pluginTest, QStringLiteral("dialogs.selectFile.pluginTest"));

} // namespace

} // namespace testVistra
