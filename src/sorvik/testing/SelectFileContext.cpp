// sorvik.selectfile: the file selection dialog with previews over a test
// window that shows the chosen path. The dialog opens at once in --dir (a
// sample folder when missing, removed at the end) with --select NAME as the
// current entry (default sample.txt); "&open" runs it again with the
// folder it keeps in its node.
//
//   QELTESTING=X sorvik sorvik.selectfile [--dir PATH] [--select NAME] [--closeAfterMs N]

#include "preview/DiaSelectFile.h"
#include "testing/ContextCourse.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace sorvik {

namespace {

// Both entries are handed to every dialog the run opens.
const QStringList kFilters = {QStringLiteral("Any files (*)"),
    QStringLiteral("Text files (*.txt *.cpp *.h *.c *.hpp *.html *.xml)")};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // A short write counts as failure.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

bool makeDemoFolder(const QString &dir)
{
    QByteArray text = "The file selection dialog shows the entry under the cursor on the right.\n"
                      "Text opens as text, folders as a table, anything else as bytes.\n\n";
    for (int i = 1; i <= 40; ++i)
        text += "line " + QByteArray::number(i) + ": the quick brown fox jumps over the lazy dog\n";
    QByteArray binary;
    for (int i = 0; i < 600; ++i)
        binary.append(char((i * 7) & 0xff));
    // The chain stops at the first failure, and selectFile then returns 1.
    return writeFile(dir + QStringLiteral("/sample.txt"), text)
        && writeFile(dir + QStringLiteral("/notes.xml"), "<?xml version=\"1.0\"?>\n<notes><note>hello</note></notes>\n")
        && writeFile(dir + QStringLiteral("/data.bin"), binary) && QDir(dir).mkpath(QStringLiteral("folder/inner"))
        && writeFile(dir + QStringLiteral("/folder/inside.txt"), "inside\n")
        && writeFile(dir + QStringLiteral("/folder/more.txt"), "more\n");
}

int selectFile(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("dir,select,closeAfterMs"));
    // On the stack, so the sample folder is removed when selectFile returns after the event loop
    // ends; it is made even when --dir is given.
    QTemporaryDir demo(QDir::temp().filePath(QStringLiteral("sorvik-selectfile-XXXXXX")));
    QString dir = kernel.getString(QStringLiteral("dir"), QString());
    if (dir.isEmpty()) {
        if (!demo.isValid() || !makeDemoFolder(demo.path())) {
            qel::logError("SelectFileContext::selectFile, cannot make the demonstration folder");
            return 1;
        }
        dir = demo.path();
    }
    // A folder that fails this check ends the run with 4.
    if (!testSorvik::ContextCourse::dirExists(dir))
        return 4;
    dir = QDir(dir).absolutePath();
    // With dir /tmp/x and the default, this gives /tmp/x/sample.txt; an absolute --select stays
    // unchanged, as QDir::filePath keeps absolute paths.
    const QString select = QDir(dir).filePath(kernel.getString(QStringLiteral("select"), QStringLiteral("sample.txt")));

    // Lives on the stack until exec returns, so the timer and the button handler can refer to it.
    qel::XTestWindow window(kernel);
    window.setTestTitleArgument(QStringLiteral("- file selection in ") + dir);
    qel::XMainPanel *content = window.createContentPanel(true);
    qel::XLabel *result = content->createLabelGrowable(QStringLiteral("..."));
    result->setAlignmentCenterHV();
    qel::XPanel *row = content->createPanelHorizontal();
    qel::XButton *open = row->createButton(QStringLiteral("&open"), QStringLiteral("the dialog again"));
    testSorvik::ContextCourse::addEndRow(*row, &window);
    // Null when there is no test node; the dialog is then set up with null.
    qel::XNode *node = window.getNodeTest() ? window.getNodeTest()->getCreateNode(QStringLiteral("DiaSelectFile")) : nullptr;

    // Guards against writing to the label after the window has been destroyed while the dialog was
    // open.
    QPointer<qel::XLabel> label(result);
    // Each call builds a fresh dialog. An empty entry skips select_entry, so "&open" starts from
    // the folder kept in the node.
    auto run = [node, label](const QString &entry) {
        DiaSelectFile dialog;
        dialog.setup(node);
        dialog.setNameFilters(kFilters);
        if (!entry.isEmpty())
            dialog.select_entry(entry);
        const QString chosen = dialog.getSelectedFile();
        // An empty result shows "CANCELLED SELECTION" instead of the path.
        if (label)
            label->setText(chosen.isEmpty() ? QStringLiteral("CANCELLED SELECTION") : chosen);
    };
    *open += [run]() { run(QString()); };

    window.setBounds(50, 50, 600, 400);
    window.show();
    // A zero-delay timer runs the first dialog once the event loop starts, after the window is
    // shown.
    QTimer::singleShot(0, &window, [run, select]() { run(select); });
    return kernel.exec();
}

const qel::TestGuiContextAdder selectFileContext(selectFile, QStringLiteral("sorvik.selectfile"),
    QStringLiteral("the file selection dialog with previews; --dir PATH, --select NAME"));

} // namespace

} // namespace sorvik
