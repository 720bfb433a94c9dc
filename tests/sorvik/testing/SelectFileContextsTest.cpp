// The ".xyz" example preview, and the two file selection contexts run
// in-process through the registry with their dialogs answered by the test.
#include "ContextRun.h"

#include "preview/DiaSelectFile.h"
#include "preview/XContainerPreviews.h"
#include "preview/XFileDialogHelper.h"
#include "testing/preview/PreviewXYZ.h"
#include "testing/preview/SelectFileContexts.h"

#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/WhenShown.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/NumberTexts.h"
#include "qel/XNode.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testSorvik::SelectFileFilters;
using testVistra::diaSelImageExtendedPlugin_Test::PreviewXYZ;

namespace {

// Only a temporary folder is needed; the preview is built and driven directly, without a kernel
// context.
class SorvikPreviewXYZ : public kit::TempDirTest
{
};

TEST_F(SorvikPreviewXYZ, ClaimsXyzFilesAndShowsNameAndSizeOnItsLabel)
{
    // The uppercase suffix checks that the claim ignores case and that the label shows the name as
    // written. The 2500 bytes give a known size to format.
    const QString file = writeFile("Sample.XYZ", QByteArray(2500, 'x'));
    PreviewXYZ preview;
    EXPECT_EQ(preview.toString(), "xyzViewer: can handle 'xyz,' ");
    EXPECT_EQ(preview.get_category(), 0x10002u);
    EXPECT_TRUE(preview.is_hex());
    EXPECT_TRUE(preview.is_user_defined());
    EXPECT_FALSE(preview.is_text());
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("a.xyz")));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("a.XYZ")));
    EXPECT_FALSE(preview.can_handle_file(QFileInfo("b.txt")));
    // A bare "xyz" with no suffix is refused, so the claim goes by suffix, not by the whole name.
    EXPECT_FALSE(preview.can_handle_file(QFileInfo("xyz")));
    EXPECT_EQ(preview.type(), "PreviewXYZ");
    EXPECT_EQ(preview.name(), "xyzViewer");
    // The panel exists only after ini builds it.
    EXPECT_EQ(preview.widget_preview(), nullptr) << "before ini";

    preview.ini();
    ASSERT_NE(preview.widget_preview(), nullptr);
    ASSERT_NE(preview.label(), nullptr);
    // Until a file is opened, the label shows its initial text.
    EXPECT_EQ(preview.label()->text(), "placehoder");
    EXPECT_EQ(preview.label()->styleSheet(),
        "background-color:#c0c0c0;border-width:3; border-radius: 30px; border-color:black; border-style:solid;"
        "qproperty-alignment: AlignCenter;font-size:24pt; font-weight:400;");
    // Opening a file replaces the label with three lines: a heading, the file name and
    // qel::formatBytes of its size.
    EXPECT_TRUE(preview.open_file(QFileInfo(file)));
    EXPECT_EQ(preview.label()->text(), "Custom Preview\nSample.XYZ\n" + qel::formatBytes(2500));
    EXPECT_EQ(preview.file_info(), QFileInfo(file));

    QString about;
    // The about box is modal, so button->click() blocks inside its loop until this handler closes
    // it. The text is copied first, because the box is gone once click returns.
    kit::whenModal([&about](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            about = box->text();
        w->close();
    });
    auto *button = preview.widget_preview()->findChild<qel::XButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "about");
    button->click();
    EXPECT_EQ(about, "Happy codeZ!\nThis is a Preview example of " + preview.author() + "\n\nHappy codeZ!");
    EXPECT_FALSE(preview.author().isEmpty());
    delete preview.widget_preview(); // an owner may take the panel first
    // After the panel is deleted the preview reports no panel, so it does not hold a pointer to
    // the deleted widget.
    EXPECT_EQ(preview.widget_preview(), nullptr);
}

// Fixture for the two file selection contexts. a.txt is the file every dialog accepts; s.xyz is
// the file the custom dialog previews.
class SorvikSelectFileContexts : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        writeFile("a.txt", "a text\n");
        writeFile("s.xyz", "xyz bytes\n");
    }
    // The start-folder tests set QELPATH; it is removed here so the next test starts without it.
    void TearDown() override { qunsetenv("QELPATH"); }

    // In the window of the running context: clicks the button, lets `answer`
    // handle its dialog, and gives what the result label shows then.
    static QString click(
        qel::XTestWindow &window, const QString &button, const std::function<void(sorvik::DiaSelectFile &)> &answer)
    {
        // The result label is found by its object name "result". If several buttons share a text,
        // the last one found is used.
        auto *label = window.findChild<QLabel *>(QStringLiteral("result"));
        qel::XButton *target = nullptr;
        for (qel::XButton *b : window.findChildren<qel::XButton *>())
            if (b->text() == button)
                target = b;
        EXPECT_NE(label, nullptr);
        EXPECT_NE(target, nullptr) << button.toStdString();
        // Returning an empty string lets the caller's own comparison fail as well, instead of the
        // test waiting on a button that never opens.
        if (!label || !target)
            return QString();
        // Any modal that is not the file selection dialog is closed, so an unexpected box cannot
        // block click() forever. The label is read only after the dialog's loop has ended.
        kit::whenModal([answer](QWidget *w) {
            if (auto *dialog = dynamic_cast<sorvik::DiaSelectFile *>(w))
                answer(*dialog);
            else
                w->close();
        });
        target->click();
        return label->text();
    }
    // The folder the custom dialog of dialogs.selectFile.pluginTest opens in
    // (the dialog is cancelled); the context must end with 0.
    static QString customStartFolder()
    {
        QString folder;
        EXPECT_EQ(contextRun::run("dialogs.selectFile.pluginTest",
                      [&](qel::XTestWindow &w) {
                          click(w, "open file (CUSTOM)", [&](sorvik::DiaSelectFile &d) {
                              // The folder is read before reject, while the dialog still shows its
                              // starting directory.
                              folder = d.fileDialog()->directory().absolutePath();
                              d.fileDialog()->reject();
                          });
                      }),
            0);
        return folder;
    }
    static void accept(sorvik::DiaSelectFile &dialog, const QString &name)
    {
        // These object names belong to the widget-based QFileDialog, and finding them requires
        // that the dialog is not a native one. An ASSERT failure here returns from accept without
        // clicking.
        auto *edit = dialog.fileDialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog.fileDialog()->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(buttons, nullptr);
        edit->setText(name);
        // Open accepts the typed name relative to the dialog's current directory.
        buttons->button(QDialogButtonBox::Open)->click();
    }

    ProgramNodeScope m_program; // the dialogs keep their folders below its test node
};

// Each button is clicked twice. The first dialog is cancelled to record its filters and the cancel
// text; the second is pointed at the temporary folder and accepts a.txt.
TEST_F(SorvikSelectFileContexts, EveryButtonCancelledOrAcceptedWithItsFilters)
{
    struct Row
    {
        const char *context;
        const char *button;
        QStringList filters;
        QString tip;
    } const table[] = {
        {"dia.selFile", "&1 open file", {SelectFileFilters::any, SelectFileFilters::image, SelectFileFilters::textLong},
            "Multi Filter, static version"},
        {"dia.selFile", "&2 open file", {SelectFileFilters::any}, "Simple Filter, static version"},
        {"dia.selFile", "&3 open file",
            {SelectFileFilters::any, SelectFileFilters::image, SelectFileFilters::textShort},
            "Multi Filter, CUSTOM version"},
        {"dialogs.selectFile.pluginTest", "open file (standard)",
            {SelectFileFilters::textLong, SelectFileFilters::image, SelectFileFilters::any},
            "Multi Filter, static version"},
        {"dialogs.selectFile.pluginTest", "open file (CUSTOM)", {SelectFileFilters::xyz, SelectFileFilters::any},
            "Multi Filter, static version"},
    };
    // The filter text is checked exactly because each row compares the dialog's list against these
    // same constants. A change in wording would otherwise go unnoticed.
    EXPECT_EQ(SelectFileFilters::image, "Image files (*.png *.gif *.jpg *.svg, *.gif *.bmp)");
    for (const Row &row : table) {
        const std::string name = std::string(row.context) + " " + row.button;
        QStringList filters;
        QString cancelled, accepted, tip, title;
        bool shown = false;
        EXPECT_EQ(contextRun::run(
                      row.context,
                      [&](qel::XTestWindow &w) {
                          title = w.windowTitle();
                          for (qel::XButton *b : w.findChildren<qel::XButton *>())
                              if (b->text() == row.button)
                                  tip = b->toolTip();
                          cancelled = click(w, row.button, [&](sorvik::DiaSelectFile &d) {
                              filters = d.fileDialog()->nameFilters();
                              d.fileDialog()->reject();
                          });
                          accepted = click(w, row.button, [&](sorvik::DiaSelectFile &d) {
                              // The directory is set before accepting so "a.txt" resolves inside
                              // the temporary folder. The label then shows its absolute path.
                              d.fileDialog()->setDirectory(path());
                              accept(d, "a.txt");
                          });
                      },
                      &shown),
            0)
            << name;
        EXPECT_TRUE(shown) << name;
        // Each context titles its window with its own command name.
        EXPECT_EQ(title, row.context);
        EXPECT_EQ(tip, row.tip) << name;
        EXPECT_EQ(filters, row.filters) << name;
        EXPECT_EQ(cancelled, "CANCELLED SELECTION") << name;
        EXPECT_EQ(accepted, path("a.txt")) << name;
    }
}

TEST_F(SorvikSelectFileContexts, CustomDialogShowsTheXyzPreviewForTheEntryUnderTheCursor)
{
    QString shownType, labelText, accepted;
    EXPECT_EQ(contextRun::run("dialogs.selectFile.pluginTest",
                  [&](qel::XTestWindow &w) {
                      accepted = click(w, "open file (CUSTOM)", [&](sorvik::DiaSelectFile &d) {
                          // Moving the cursor to s.xyz starts the preview change. qWaitFor keeps
                          // the event loop running until the container's current widget belongs to
                          // the PreviewXYZ, or until the guard time ends.
                          d.select_entry(path("s.xyz"));
                          sorvik::XContainerPreviews *c = d.container();
                          EXPECT_TRUE(QTest::qWaitFor(
                              [&] {
                                  const qel::Preview *shown = c->previewByWidget(c->currentWidget());
                                  return shown != nullptr && shown->type() == "PreviewXYZ";
                              },
                              kit::kHangGuardMs))
                              << "the entry's own preview never showed";
                          auto *xyz = dynamic_cast<PreviewXYZ *>(c->previewByWidget(c->currentWidget()));
                          ASSERT_NE(xyz, nullptr);
                          shownType = xyz->type();
                          labelText = xyz->label()->text();
                          accept(d, "s.xyz");
                      });
                  }),
        0);
    EXPECT_EQ(shownType, "PreviewXYZ");
    // "xyz bytes\n" is 10 bytes, so the label ends with qel::formatBytes(10).
    EXPECT_EQ(labelText, "Custom Preview\ns.xyz\n" + qel::formatBytes(10));
    EXPECT_EQ(accepted, path("s.xyz"));
}

// The first run takes its start folder from QELPATH and stores it, with a trailing slash, as
// "path" in the "DiaSelectFile-xyz" test node. A second run with another QELPATH still opens the
// stored folder.
TEST_F(SorvikSelectFileContexts, CustomStartFolderComesFromQelpathOnTheFirstRunOnly)
{
    const QString first = path("first");
    const QString second = path("second");
    // The custom dialog starts at QELPATH plus "/source/qel/data", so both trees must exist for
    // the first run to land there.
    ASSERT_TRUE(QDir().mkpath(first + "/source/qel/data"));
    ASSERT_TRUE(QDir().mkpath(second + "/source/qel/data"));
    auto startFolder = [](const QString &qelpath) {
        qputenv("QELPATH", QFile::encodeName(qelpath));
        return customStartFolder();
    };
    EXPECT_EQ(startFolder(first), first + "/source/qel/data");
    qel::XNode *node = qel::KernelGUI::kernelGui()->getNodeTest()->query("DiaSelectFile-xyz");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getString("path"), first + "/source/qel/data/");
    EXPECT_EQ(startFolder(second), first + "/source/qel/data") << "the stored folder holds";
}

TEST_F(SorvikSelectFileContexts, QelpathPointingNowhereStartsInTheNearestFolderThatExists)
{
    qputenv("QELPATH", QFile::encodeName(path("gone")));
    // QELPATH "<tmp>/gone" gives "<tmp>/gone/source/qel/data", which does not exist. The nearest
    // existing ancestor is "<tmp>", which is path().
    EXPECT_EQ(customStartFolder(), path());
}

// With --dir and --select, dia.selFile opens its third dialog as soon as it runs, inside the
// context's exec, before any button could be clicked.
TEST_F(SorvikSelectFileContexts, SelFileWithDirAndSelectOpensTheThirdDialogAtOnce)
{
    QString current, label;
    // The handler is set up before exec, since the dialog opens during it. It records the starting
    // folder and cancels.
    kit::whenModal([&](QWidget *w) {
        auto *dialog = dynamic_cast<sorvik::DiaSelectFile *>(w);
        ASSERT_NE(dialog, nullptr);
        current = dialog->fileDialog()->directory().absolutePath();
        // The third filter is textShort, the same list the "&3 open file" button uses.
        EXPECT_EQ(dialog->fileDialog()->nameFilters().value(2), SelectFileFilters::textShort);
        dialog->fileDialog()->reject();
    });
    // The dialog opens inside the context's own loop: poll for its result
    // instead of waiting inside a check.
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    ASSERT_TRUE(kernel.fromString("dia.selFile --dir " + path() + " --select a.txt"));
    QTimer poll;
    const QDeadlineTimer limit(kit::kHangGuardMs); // only a dialog that never answers reaches it
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *result = w->isVisible() ? w->findChild<QLabel *>(QStringLiteral("result")) : nullptr;
            // The label is taken once it differs from "file", or once the deadline has passed.
            // Closing the window ends the context's exec.
            if (result && (result->text() != "file" || limit.hasExpired())) {
                label = result->text();
                w->close();
            }
        }
    });
    poll.start(20);
    EXPECT_EQ(qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel), 0);
    EXPECT_EQ(label, "CANCELLED SELECTION");
    EXPECT_EQ(current, path());
    // A --dir that does not exist ends with code 4 before any window shows, so no check is given.
    EXPECT_EQ(contextRun::run("dia.selFile --dir " + path("nowhere"), {}), 4);
}

} // namespace
