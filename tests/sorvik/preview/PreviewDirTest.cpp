/*
 * Tests the full directory preview reached through the chooser fixture. Selecting a folder shows a
 * PreviewDir whose table lists folders before files and sorts when a header section is clicked,
 * with an arrow on the active column. Helpers read a model column, wait for listing to end, click
 * header sections and rows as a user would, and back-date files. Other tests check the table's
 * look, its select and double-click listeners, the inner container that previews the selected
 * entry, hidden files after a refresh, the dark hover sheet, and that splitter state saved to a
 * node comes back in a new preview.
 */
#include "PreviewFixture.h"

#include "preview/ContextPreviews.h"
#include "preview/LimitedPreviewContainer.h"
#include "preview/PreviewDir.h"

#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "qel/XNode.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using previewtest::ChooserTest;

namespace {

using Sorting = qel::XHeaderView::SORT::Sorting;

class FolderPreview : public ChooserTest
{
protected:
    QStringList column(int c) const
    {
        QStringList out;
        const QAbstractItemModel *model = dir()->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, c).data().toString();
        return out;
    }
    bool listed() const
    {
        return QTest::qWaitFor([this] { return !dir()->is_listing(); }, kit::kHangGuardMs);
    }
    // Null when the container's directory preview is not a PreviewDir. Callers assert on that
    // first.
    sorvik::PreviewDir *dir() const { return dynamic_cast<sorvik::PreviewDir *>(container->previewDirectory()); }
    void showWindow()
    {
        window->resize(700, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kit::kHangGuardMs));
    }
    // A click in the middle of the header section, as the user sorts.
    void clickHeader(int section)
    {
        QHeaderView *header = dir()->table()->horizontalHeader();
        header->repaint(); // the header takes clicks only on sections it has painted
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // A header click relists the table, so each click waits for the listing to end.
        ASSERT_TRUE(listed());
    }
    int arrowColumn() const { return dir()->table()->header()->activeColumn().index; }
    Sorting arrow() const { return dir()->table()->header()->activeColumn().sorting; }
    void clickRow(int row)
    {
        QTableView *table = dir()->table();
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    void setAge(const QString &name, int secondsAgo)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Moves the file's modification time secondsAgo into the past, so date sorting has a fixed
        // order.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }
};

TEST_F(FolderPreview, HeaderClicksSortBySizeNameAndDateWithTheirArrows)
{
    writeFile("b.txt", "12345");
    writeFile("A.txt", QByteArray(1234, 'a'));
    writeFile("c.txt", QByteArray(1234567, 'c'));
    ASSERT_TRUE(QDir(path()).mkdir("zeta"));
    ASSERT_TRUE(QDir(path()).mkdir("Alpha"));
    setAge("A.txt", 3000);
    setAge("b.txt", 10);
    setAge("c.txt", 2000);
    // A FIFO is no file to list, and listing never opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);

    chooser->select_file(QFileInfo(path()));
    ASSERT_NE(dir(), nullptr);
    EXPECT_EQ(shownType(), "PreviewDir");
    showWindow();
    ASSERT_TRUE(listed());
    // By default the table sorts by name, with folders ahead of files.
    EXPECT_EQ(column(0), QStringList({"Alpha", "zeta", "A.txt", "b.txt", "c.txt"}));
    // mid(2) skips the two folders, which come first. File sizes are grouped in thousands with
    // dots.
    EXPECT_EQ(column(1).mid(2), QStringList({"1.234", "5", "1.234.567"}));
    EXPECT_TRUE(column(2).first().contains(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d - \\d\\d:\\d\\d$")))
        << column(2).first().toStdString();
    EXPECT_EQ(arrowColumn(), 0);
    EXPECT_EQ(arrow(), Sorting::DOWN);

    struct Step
    {
        int section;
        QStringList names;
        Sorting arrow;
    };
    // A click on the active column flips its arrow. A click on another column starts that column's
    // first direction: UP for size and date, DOWN for name. Newest first means b.txt (10 s old),
    // then c.txt (2000 s), then A.txt (3000 s).
    const Step steps[] = {
        {1, {"Alpha", "zeta", "c.txt", "A.txt", "b.txt"}, Sorting::UP},   // largest first
        {1, {"zeta", "Alpha", "b.txt", "A.txt", "c.txt"}, Sorting::DOWN}, // reversed, folders still first
        {0, {"Alpha", "zeta", "A.txt", "b.txt", "c.txt"}, Sorting::DOWN}, // A to Z
        {0, {"zeta", "Alpha", "c.txt", "b.txt", "A.txt"}, Sorting::UP},   // Z to A
        {2, {"b.txt", "c.txt", "A.txt"}, Sorting::UP},                    // newest first
    };
    for (const Step &step : steps) {
        clickHeader(step.section);
        // Equal sizes fall back to the names; the folders' own times are the test's.
        const QStringList names = step.section == 2 ? column(0).mid(2) : column(0);
        EXPECT_EQ(names, step.names) << "section " << step.section;
        EXPECT_EQ(arrowColumn(), step.section);
        EXPECT_EQ(arrow(), step.arrow) << "section " << step.section;
    }
}

TEST_F(FolderPreview, TableLooksListensAndKeepsItsSettingsOnRefresh)
{
    writeFile("b.txt", "12345");
    writeFile("A.txt", QByteArray(1234, 'a'));
    writeFile(".hidden", "h");
    ASSERT_TRUE(QDir(path()).mkdir("zeta"));
    chooser->select_file(QFileInfo(path()));
    ASSERT_NE(dir(), nullptr);
    showWindow();
    ASSERT_TRUE(listed());
    qel::XTableViewClassic *table = dir()->table();
    EXPECT_EQ(table->objectName(), "previewDir");
    EXPECT_EQ(table->columnWidth(1), 140);
    EXPECT_EQ(table->columnWidth(2), 160);
    EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 22);
    EXPECT_EQ(table->styleSheet(), "QTableView::item:hover {color:#000000; background-color:#d3f1fc; }");
    EXPECT_EQ(dir()->toString(), "dirViewer: can handle directories ");
    EXPECT_EQ(column(0), QStringList({"zeta", "A.txt", "b.txt"}));

    std::vector<QString> doubleClicked;
    dir()->listenerDoubleClick += [&](const QFileInfo &entry) { doubleClicked.push_back(entry.fileName()); };
    std::vector<QString> selected;
    dir()->listenerSelect += [&](const QFileInfo &entry) { selected.push_back(entry.fileName()); };
    // Row 1 is A.txt, because the folder zeta takes row 0.
    clickRow(1);
    EXPECT_EQ(selected, std::vector<QString>({"A.txt"}));
    // The selected entry shows in the preview's own container, by its own chooser.
    ASSERT_NE(dir()->context_previews(), nullptr);
    EXPECT_EQ(dir()->context_previews()->getName(), "CONTEXT-RIGHT-DIR");
    EXPECT_EQ(dir()->context_previews()->current_file().fileName(), "A.txt");
    EXPECT_EQ(dir()->inner_container()->currentWidget()->isVisible(), true);
    const QRect cell = table->visualRect(table->model()->index(1, 0));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(doubleClicked, std::vector<QString>({"A.txt"}));

    // Sorted by size, largest first; hidden entries only after a new listing.
    clickHeader(1);
    // Turning hidden files on does not relist by itself. refresh() relists and keeps the size sort
    // and its arrow, so the 1-byte .hidden comes last.
    dir()->set_hidden_files(true);
    EXPECT_FALSE(column(0).contains(".hidden"));
    dir()->refresh();
    ASSERT_TRUE(listed());
    EXPECT_EQ(column(0), QStringList({"zeta", "A.txt", "b.txt", ".hidden"}));
    EXPECT_EQ(arrowColumn(), 1);
    EXPECT_EQ(arrow(), Sorting::UP);
}

TEST_F(FolderPreview, DarkHoverSheet)
{
    kit::DarkStyleScope dark;
    chooser->select_file(QFileInfo(path()));
    ASSERT_NE(dir(), nullptr);
    EXPECT_EQ(dir()->table()->styleSheet(), "QTableView::item:hover {color:#ffffff; background-color:#005986; }");
}

TEST_F(FolderPreview, SplitterComesBackInANewPreview)
{
    qel::XNode node;
    QByteArray state;
    {
        sorvik::PreviewDir first;
        // The first preview reads the node before ini and writes it back with to_node when done.
        // The second calls ini before from_node, and its restored splitter state must match byte
        // for byte.
        first.from_node(&node);
        first.ini();
        first.widget_preview()->resize(400, 600);
        first.widget_preview()->show();
        first.splitter()->setSizes({450, 150});
        state = first.splitter()->saveState();
        first.to_node();
    }
    sorvik::PreviewDir second;
    second.ini();
    second.from_node(&node);
    EXPECT_EQ(second.splitter()->saveState(), state);
    EXPECT_EQ(second.splitter()->objectName(), "splitter");
}

} // namespace
