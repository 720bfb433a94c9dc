// The file selection dialog: start folder and splitter from the caller's
// node, the preview of the entry under the cursor, what a run returns.
#include "PreviewFixture.h"

#include "preview/AbstractPreviewDir.h"
#include "preview/DiaSelectFile.h"
#include "preview/XContainerPreviews.h"
#include "preview/XFileDialogHelper.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/WhenShown.h"
#include "qel/XNode.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XSplitter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using sorvik::DiaSelectFile;

namespace {

// The fixture gives each test a fresh node tree. The dialog reads and writes the "DiaSelectFile"
// child: its "path" attribute and a splitter child. The fixture also writes a text file, a
// three-byte file with an unknown extension, and a folder F holding f.txt.
class SelectFile : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        m_root = std::make_unique<qel::XNode>();
        node = m_root->getCreateNode(QStringLiteral("DiaSelectFile"));
        writeFile(QStringLiteral("A.TXT"), "a text file\n");
        writeFile(QStringLiteral("data.zzz"), QByteArray("\x01\x02\x03", 3));
        writeFile(QStringLiteral("F/f.txt"), "in F\n");
    }

    // Answers the next dialog once it shows: `answer` gets it.
    static void whenDialog(std::function<void(DiaSelectFile &)> answer)
    {
        // kit::whenModal hands over the modal widget once it shows. Anything that is not a
        // DiaSelectFile is closed, so a stray dialog cannot block the test.
        kit::whenModal([answer](QWidget *w) {
            auto *dialog = dynamic_cast<DiaSelectFile *>(w);
            if (dialog)
                answer(*dialog);
            else if (w)
                w->close();
        });
    }
    // Types the name into the file view's name field and confirms it.
    static void typeAndAccept(DiaSelectFile &dialog, const QString &name)
    {
        // The file view's children are found by their object names "fileNameEdit" and "buttonBox".
        // Widgets with these names exist only in the non-native dialog, and the first test checks
        // that option.
        auto *edit = dialog.fileDialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nullptr, edit);
        edit->setText(name);
        auto *buttons = dialog.fileDialog()->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(nullptr, buttons);
        QPushButton *open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(nullptr, open);
        // Open must be enabled for the click to accept the name. The name is streamed into the
        // message so a failure shows which entry was refused.
        ASSERT_TRUE(open->isEnabled()) << name.toStdString();
        open->click();
    }
    // Returns "dir" when the current page is the directory preview's widget. Otherwise it returns
    // the type of the preview that owns the current widget, or an empty string when no preview
    // owns it.
    QString shownType(DiaSelectFile &dialog) const
    {
        sorvik::XContainerPreviews *c = dialog.container();
        if (c->previewDirectory() && c->currentWidget() == c->previewDirectory()->widget_preview())
            return QStringLiteral("dir");
        qel::Preview *p = c->previewByWidget(c->currentWidget());
        return p ? p->type() : QString();
    }

    qel::XNode *node = nullptr;

private:
    std::unique_ptr<qel::XNode> m_root;
};

TEST_F(SelectFile, StartFolderComesFromTheNodeAndAnAcceptedFileKeepsItsFolder)
{
    const QString folderF = path(QStringLiteral("F"));
    {
        DiaSelectFile dialog;
        dialog.setup(node);
        // With no stored path, the dialog starts where a plain QFileDialog would.
        EXPECT_EQ(QFileDialog().directory().absolutePath(), dialog.fileDialog()->directory().absolutePath())
            << "no path: the file view's own start";
        EXPECT_EQ(QSize(800, 500), dialog.minimumSize());
        EXPECT_EQ(QFileDialog::Detail, dialog.fileDialog()->viewMode());
        EXPECT_TRUE(dialog.fileDialog()->testOption(QFileDialog::DontUseNativeDialog));
        dialog.fileDialog()->setDirectory(folderF);
        whenDialog([this](DiaSelectFile &d) {
            // What was shown last is not what counts: the accepted name does.
            d.fileDialog()->currentChanged(path(QStringLiteral("A.TXT")));
            typeAndAccept(d, QStringLiteral("f.txt"));
        });
        EXPECT_EQ(path(QStringLiteral("F/f.txt")), dialog.getSelectedFile());
    }
    // Once the dialog is gone, the accepted file's folder is kept in the node's "path", and a
    // later dialog set up from the same node opens there.
    EXPECT_EQ(folderF, node->getString(QStringLiteral("path")));
    DiaSelectFile next;
    next.setup(node);
    EXPECT_EQ(folderF, next.fileDialog()->directory().absolutePath());
}

TEST_F(SelectFile, CancellingReturnsNothingEvenAfterAPreview)
{
    DiaSelectFile dialog;
    dialog.setup(node);
    dialog.fileDialog()->setDirectory(path());
    whenDialog([this](DiaSelectFile &d) {
        d.fileDialog()->currentChanged(path(QStringLiteral("A.TXT")));
        // Rejecting the inner file view ends the run with an empty result, just as rejecting the
        // outer dialog does below.
        d.fileDialog()->reject();
    });
    EXPECT_EQ(QString(), dialog.getSelectedFile());
    // Ended from outside the file view (Escape on the frame, the close box).
    whenDialog([this](DiaSelectFile &d) {
        d.fileDialog()->currentChanged(path(QStringLiteral("A.TXT")));
        d.reject();
    });
    EXPECT_EQ(QString(), dialog.getSelectedFile());
    // No file was accepted, so no path was stored.
    EXPECT_FALSE(node->hasAttribute(QStringLiteral("path")));
    // The same object runs again with its file view shown.
    whenDialog([this](DiaSelectFile &d) {
        EXPECT_TRUE(d.fileDialog()->isVisible());
        // The same dialog object runs a third time. An absolute path typed into the name field is
        // accepted as it stands.
        typeAndAccept(d, path(QStringLiteral("data.zzz")));
    });
    EXPECT_EQ(path(QStringLiteral("data.zzz")), dialog.getSelectedFile());
}

TEST_F(SelectFile, TheEntryUnderTheCursorShowsInItsPreview)
{
    DiaSelectFile dialog;
    dialog.setup(node);
    sorvik::XContainerPreviews *c = dialog.container();
    // The expected types come from the container itself: the preview registered for "txt", and the
    // default preview, which takes the unknown .zzz extension.
    const QString text = c->previewByExtension(QStringLiteral("txt"))->type();
    const QString hex = c->defaultPreview()->type();
    const struct
    {
        const char *entry;
        QString type;
    } rows[] = {{"A.TXT", text}, {"data.zzz", hex}, {"F/f.txt", text}};
    for (const auto &row : rows) {
        const QString entry = path(QString::fromUtf8(row.entry));
        dialog.fileDialog()->currentChanged(entry);
        EXPECT_EQ(row.type, shownType(dialog)) << row.entry;
        // The window title follows each entry that is shown.
        EXPECT_EQ(entry, dialog.windowTitle());
    }
    dialog.fileDialog()->currentChanged(QString());
    EXPECT_EQ(path(QStringLiteral("F/f.txt")), dialog.windowTitle()) << "an empty entry changes nothing";

    // A folder highlighted in the real view shows the folder preview and names the title.
    dialog.show();
    dialog.select_entry(path(QStringLiteral("F")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownType(dialog) == QStringLiteral("dir"); }, kit::kHangGuardMs));
    EXPECT_EQ(path(QStringLiteral("F")), dialog.windowTitle());
    EXPECT_EQ(path(QStringLiteral("F")), c->previewDirectory()->file_info().absoluteFilePath());
}

TEST_F(SelectFile, TheSplitterComesBackFromItsNode)
{
    QList<int> sizes;
    {
        DiaSelectFile dialog;
        dialog.setup(node);
        dialog.fileDialog()->setDirectory(path());
        whenDialog([&sizes, this](DiaSelectFile &d) {
            // The sizes are read back after being set, because the splitter may adjust the
            // requested 330/500 to the available width.
            d.splitter()->setSizes({330, 500});
            sizes = d.splitter()->sizes();
            typeAndAccept(d, path(QStringLiteral("A.TXT")));
        });
        EXPECT_EQ(path(QStringLiteral("A.TXT")), dialog.getSelectedFile());
    }
    // The splitter keeps its state in the "splitState" attribute of an "XSplitter" child named
    // "splitter", under the dialog's node.
    qel::XNode *state = node->getCreateNode(QStringLiteral("XSplitter"), QStringLiteral("splitter"));
    EXPECT_FALSE(state->getString(QStringLiteral("splitState")).isEmpty());
    DiaSelectFile next;
    next.setup(node);
    whenDialog([&sizes](DiaSelectFile &d) {
        EXPECT_EQ(sizes, d.splitter()->sizes());
        d.reject();
    });
    EXPECT_EQ(QString(), next.getSelectedFile());
}

TEST_F(SelectFile, AddedPreviewsLiveWithTheDialogAndASecondSetupIsRefused)
{
    // Allocated with new because add_preview hands ownership to the dialog's container, which
    // deletes it along with the dialog.
    auto *spy = new previewtest::SpyPreview(QStringLiteral("Spy"), {QStringLiteral("spy")}, true);
    {
        DiaSelectFile dialog;
        dialog.setup(node);
        kit::LogCapture log;
        // A second setup on the same node is refused with an error line. log.sync() must succeed
        // before that line is looked up.
        dialog.setup(node);
        ASSERT_TRUE(log.sync());
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XFileDialogMultiPreview::setup, already setup!")));
        dialog.add_preview(spy);
        // The preview registered for "spy" is also found by "SPY".
        EXPECT_EQ(spy, dialog.container()->previewByExtension(QStringLiteral("SPY")));
        // writeFile returns the created path, so showing it opens the spy preview exactly once and
        // makes it the current page.
        dialog.fileDialog()->currentChanged(writeFile(QStringLiteral("x.Spy"), "spy"));
        EXPECT_EQ(1, spy->opens);
        EXPECT_EQ(QStringLiteral("Spy"), shownType(dialog));
    }
    // The container deleted the preview once; AddressSanitizer sees any second time.
}

TEST_F(SelectFile, StaticFormsSetTheirFiltersAndAGoneFolderStillOpens)
{
    // The stored path names folders that do not exist. The static form is expected to fall back to
    // the temp folder, the nearest one that exists.
    node->setString(QStringLiteral("path"), path(QStringLiteral("gone/deeper")));
    whenDialog([this](DiaSelectFile &d) {
        EXPECT_EQ(path(), d.fileDialog()->directory().absolutePath()) << "the nearest folder that is there";
        EXPECT_EQ(QStringList({QStringLiteral("Any files (*)")}), d.fileDialog()->nameFilters());
        typeAndAccept(d, path(QStringLiteral("A.TXT")));
    });
    // select_file runs the dialog and blocks until it closes, so the answering callback must be
    // queued before the call.
    EXPECT_EQ(path(QStringLiteral("A.TXT")), DiaSelectFile::select_file(node, QStringLiteral("Any files (*)")));
    // The accepted file's folder replaces the missing path in the node.
    EXPECT_EQ(path(), node->getString(QStringLiteral("path")));

    const QStringList filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("Any files (*)")};
    whenDialog([&filters](DiaSelectFile &d) {
        EXPECT_EQ(filters, d.fileDialog()->nameFilters());
        d.fileDialog()->reject();
    });
    EXPECT_EQ(QString(), DiaSelectFile::select_file(node, filters));
    whenDialog([](DiaSelectFile &d) { d.reject(); });
    // With a null node the static form still runs and returns empty on reject.
    EXPECT_EQ(QString(), DiaSelectFile::select_file(nullptr, filters)) << "without a node";
}

} // namespace
