/*
 * Registers four test contexts that each show one preview in a test window. Each context function
 * checks its command-line keys, then builds the window and the preview as locals. It calls the
 * preview's ini before open_file or any use of its widget, and puts the widget in the content
 * panel. Last it adds the end row, shows the window and returns kernel.execute(), whose result is
 * the context's exit code. A failed key check or a missing path ends the context before any window
 * is built.
 */
#include "testing/preview/PreviewContexts.h"

#include "preview/PreviewDir.h"
#include "preview/Stats.h"
#include "preview/private_Stats.h"
#include "testing/ContextCourse.h"
#include "win/PanelSearch.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XMemFile.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace testSorvik {

namespace {

// The usage text handed to checkKeys by the contexts whose usage is the --file key alone.
const QString kPreviewUsageFile = QStringLiteral("--file /tmp/bla.txt");

// A regular file, else the ERROR line and false (a folder or a pipe is no file to show).
bool namedFileExists(const QString &path)
{
    if (QFileInfo(path).isFile())
        return true;
    qel::logError("file '$' does not exist", path);
    return false;
}

// The --file of a context that shows one file, with its other keys checked:
// 0 and the path, or the context's exit code (the usage's, or 4 for no such file).
int fileArgument(qel::KernelGUI &kernel, const QString &keys, const QString &optionalKeys, const QString &usage,
                 QString &file)
{
    // A nonzero code from the key check ends the context as it is.
    if (const int code = ContextCourse::checkKeys(kernel, keys, optionalKeys, usage))
        return code;
    file = kernel.getStringExt(QStringLiteral("file"));
    // The path is taken as given, so a relative one is looked up from the current directory.
    return namedFileExists(file) ? 0 : 4;
}

void addPreviewWidget(qel::XMainPanel &content, qel::Preview &preview)
{
    // Before ini a preview's widget can be null, as PreviewXYZ's is.
    QWidget *widget = preview.widget_preview();
    if (!widget)
        qel::nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    content.add(widget, true);
}

} // namespace

int test_preview_ascii(qel::KernelGUI &kernel)
{
    QString file;
    if (const int code = fileArgument(kernel, QStringLiteral("file"), QString(), kPreviewUsageFile, file))
        return code;

    // The window is declared before the preview, so the preview is destroyed first when the
    // function returns.
    qel::XTestWindow window(kernel);
    qel::XMainPanel *content = window.createContentPanel(true);
    qel::PreviewAscii preview;
    preview.ini();
    preview.open_file(QFileInfo(file));
    addPreviewWidget(*content, preview);
    qel::XPanel *row = content->createPanelHorizontal();
    qel::XCheckBox *ruler = row->createCheckBox(QStringLiteral("Ruler"), false);
    // Only Qt::Checked turns the ruler on. The listener holds the preview by reference, and the
    // preview lives as long as this function runs the event loop.
    ruler->listenerState += [&preview](int state) { preview.set_ruler(state == Qt::Checked); };
    ContextCourse::addEndRow(*row, &window);

    window.setBounds(50, 50, 600, 400);
    ContextCourse::logFirstShown(window);
    window.show();
    return kernel.execute();
}

int test_preview_dir(qel::KernelGUI &kernel)
{
    // Both --dir and --hiddenFiles must be given; --view and --deep may be.
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("dir,hiddenFiles"),
            QStringLiteral("view,deep"), QStringLiteral("--dir /tmp --hiddenFiles true")))
        return code;
    const QString dir = kernel.getStringExt(QStringLiteral("dir"));
    // A missing path, or one that is a plain file, gives exit code 4, the same as a missing
    // --file.
    if (!QFileInfo(dir).isDir()) {
        qel::logError("file '$' does not exist", dir);
        return 4;
    }
    const bool hiddenFiles = kernel.isBool(QStringLiteral("hiddenFiles"), false);
    // Any --view other than "thumbs", or none at all, keeps the preview's default view.
    const bool thumbs = kernel.getStringExt(QStringLiteral("view")) == QLatin1String("thumbs");

    qel::XTestWindow window;
    window.setTestingStandard(kernel, true, QString(), true, QString());
    qel::XMainPanel *content = window.createContentPanel(true);
    sorvik::PreviewDir preview;
    preview.ini();
    preview.set_hidden_files(hiddenFiles);
    // The folder preview takes its list of text file extensions from the ascii preview.
    preview.set_text_file_extensions(qel::PreviewAscii::get_text_file_extensions());
    addPreviewWidget(*content, preview);

    qel::XPanel *events = content->createPanelVertical();
    events->setSpacing(0);
    events->setMargins(0, 0, 0, 0);
    events->setBackground(QColor(Qt::lightGray));
    events->setSunken();
    events->createLabel(QStringLiteral("Events:"));
    // The listeners below keep these guarded pointers, so an event that arrives after a line edit
    // is gone writes nowhere.
    QPointer<qel::XLineEdit> hover(events->createLabelLineEdit(QStringLiteral("hoover"), 100, QString(), false));
    QPointer<qel::XLineEdit> select(events->createLabelLineEdit(QStringLiteral("select"), 100, QString(), false));
    QPointer<qel::XLineEdit> doubleClick(
        events->createLabelLineEdit(QStringLiteral("double click"), 100, QString(), false));

    // Logs each preview about to appear in the folder preview; a null one goes to the framework's
    // null-pointer handling.
    preview.listenerWillAppear += [](qel::Preview *appearing) {
        if (!appearing)
            qel::nullPointerHandling(__FILE__, __LINE__, "preview == NULL");
        qel::logDebug("preview Appeared:$", appearing->toString());
    };
    preview.listenerHover += [hover](const QFileInfo &entry) {
        qel::logDebug("testPreviewDir::testPreviewDir - HOOVER");
        if (hover)
            hover->setString(entry.absoluteFilePath());
    };
    preview.listenerSelect += [select](const QFileInfo &entry) {
        qel::logDebug("testPreviewDir::testPreviewDir - SELECT");
        if (select)
            select->setString(entry.absoluteFilePath());
    };
    preview.listenerDoubleClick += [doubleClick](const QFileInfo &entry) {
        qel::logDebug("testPreviewDir::testPreviewDir - DOUBLE CLICK");
        if (doubleClick)
            doubleClick->setString(entry.absoluteFilePath());
    };

    // Switched before the folder is opened.
    if (thumbs)
        preview.switch_view(sorvik::PreviewDir::THUMB);
    preview.open_file(QFileInfo(dir));
    qel::XPanel *row = content->createPanelHorizontal();
    ContextCourse::addEndRow(*row, &window);

    // The preview's state comes from the "PreviewDir" child of the window's node, made if absent.
    // The save listener below writes the state back there.
    qel::XNode *nodeWin = window.getNodeWin();
    if (!nodeWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    preview.from_node(nodeWin->getCreateNode(QStringLiteral("PreviewDir")));
    // The preview goes before the window; its panel goes with it.
    QPointer<QWidget> previewAlive(preview.widget_preview());
    // to_node is skipped once the preview's widget no longer exists.
    window.listenerSaveState += [&preview, previewAlive]() {
        if (previewAlive)
            preview.to_node();
    };

    window.setBounds(50, 50, 600, 400);
    ContextCourse::logFirstShown(window);
    window.show();
    // The timer is tied to the window, so it does not fire once the window is gone.
    if (kernel.hasKey(QStringLiteral("deep"))) {
        // After the grid's delayed fill, so the lower pane shows the folder.
        QTimer::singleShot(thumbs ? 800 : 200, &window, [&preview] { preview.onDeepInfo(); });
    }
    return kernel.execute();
}

int test_preview_hex(qel::KernelGUI &kernel)
{
    QString file;
    // Both keys are required here; --flagMemory TRUE loads the file into memory first and hands
    // the block to the preview.
    if (const int code = fileArgument(kernel, QStringLiteral("file,flagMemory"), QString(),
            QStringLiteral("--file /tmp/bla.txt --flagMemory TRUE"), file))
        return code;
    const bool flagMemory = kernel.isBool(QStringLiteral("flagMemory"), false);

    qel::XTestWindow window;
    window.setTestingStandard(kernel, true, QString(), true, QString());
    qel::XMainPanel *content = window.createContentPanel(true);
    qel::PreviewHex preview;
    preview.ini();
    if (flagMemory) {
        qel::logTest("load indirectly via XMem");
        // The preview keeps a copy of the block, so the rows outlive this one.
        qel::XMemFile mem;
        const bool loaded = mem.loadFromFile(file, 0);
        // An empty file counts as a failed load here and ends the context with exit code 1.
        if (!loaded || mem.length() == 0 || mem.isError()) {
            qel::logError("cannot load mem '$'", file);
            return 1;
        }
        qel::logTest("mem:$", loaded ? 1 : 0);
        preview.set_mem_file(mem);
    } else {
        qel::logTest("load directly via file");
        // Otherwise the preview reads the file itself.
        preview.open_file(QFileInfo(file));
    }
    addPreviewWidget(*content, preview);
    qel::XPanel *row = content->createPanelHorizontal();
    ContextCourse::addEndRow(*row, &window);

    window.setBounds(50, 50, 600, 400);
    ContextCourse::logFirstShown(window);
    window.show();
    return kernel.execute();
}

int test_preview_stats(qel::KernelGUI &kernel)
{
    QString file;
    // --file is required; --wordLen, --count, --go and --rows are optional.
    if (const int code = fileArgument(kernel, QStringLiteral("file"), QStringLiteral("wordLen,count,go,rows"),
            kPreviewUsageFile, file))
        return code;

    qel::XTestWindow window(kernel);
    qel::XMainPanel *content = window.createContentPanel(true);
    sorvik::Stats preview;
    preview.ini();
    // Reaches into the report's private part to preset the row count and the word length from the
    // command line before the file is opened.
    sorvik::private_Stats &d = preview.d_ptr();
    if (kernel.hasKey(QStringLiteral("count")))
        d.editCount->setText(kernel.getStringExt(QStringLiteral("count")));
    if (kernel.hasKey(QStringLiteral("wordLen")))
        d.comboLen->select(kernel.getInt(QStringLiteral("wordLen"), 1));
    preview.open_file(QFileInfo(file));
    addPreviewWidget(*content, preview);
    if (kernel.hasKey(QStringLiteral("rows"))) {
        // Three sample search rows, numbered 0 to 2 through setup. Only the third pattern is a
        // regular expression, so only its RegEx switch is on. The hit counts 30, 1 and 1234 are
        // fixed numbers shown beside the rows.
        const char *const patterns[] = {"quick", "Köln", "line \\d+"};
        for (int i = 0; i < 3; ++i) {
            auto *search = content->add(new sorvik::PanelSearch(), false);
            search->setup(i);
            search->comboPattern->setCurrentText(QString::fromUtf8(patterns[i]));
            search->btRegEx->setChecked(i == 2);
            search->set_hit_count(std::uint64_t(i == 0 ? 30 : i == 1 ? 1 : 1234));
        }
    }
    qel::XPanel *row = content->createPanelHorizontal();
    ContextCourse::addEndRow(*row, &window);

    window.setBounds(50, 50, 600, 400);
    ContextCourse::logFirstShown(window);
    window.show();
    // --go runs the count right after show, before the event loop starts.
    if (kernel.hasKey(QStringLiteral("go")))
        d.on_go();
    return kernel.execute();
}

namespace {

// Each adder registers its function under the context name when the program's static objects are
// built.
const qel::TestGuiContextAdder asciiContext(test_preview_ascii, QStringLiteral("preview.ascii"));
const qel::TestGuiContextAdder dirContext(test_preview_dir, QStringLiteral("preview.dir"));
const qel::TestGuiContextAdder hexContext(test_preview_hex, QStringLiteral("preview.hex"));
const qel::TestGuiContextAdder statsContext(test_preview_stats, QStringLiteral("preview.stats"));

} // namespace

} // namespace testSorvik
