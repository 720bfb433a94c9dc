#include "PreviewFixture.h"

#include "preview/PreviewDir.h"

#include "kit/PrintQString.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using previewtest::ChooserTest;

namespace {

class FolderPreview : public ChooserTest
{
protected:
    QStringList names(int column) const
    {
        QStringList out;
        const QAbstractItemModel *model = dir()->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, column).data().toString();
        return out;
    }
    bool listed() const { return QTest::qWaitFor([this] { return !dir()->is_listing(); }, 10000); }
    sorvik::PreviewDir *dir() const { return dynamic_cast<sorvik::PreviewDir *>(container->previewDirectory()); }
};

TEST_F(FolderPreview, ListsFoldersFirstAndReportsDoubleClicks)
{
    writeFile("b.txt", "12345");
    writeFile("A.txt", QByteArray(1234, 'a'));
    writeFile(".hidden", "h");
    ASSERT_TRUE(QDir(path()).mkdir("zeta"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path("loop")).constData()), 0);

    chooser->select_file(QFileInfo(path()));
    ASSERT_NE(dir(), nullptr);
    EXPECT_EQ(shownType(), "PreviewDir");
    ASSERT_TRUE(listed());
    // The FIFO and the link loop are no files to list; listing never waits on them.
    EXPECT_EQ(names(0), QStringList({"zeta", "A.txt", "b.txt"}));
    EXPECT_EQ(names(1), QStringList({"", "1.234", "5"}));
    EXPECT_EQ(dir()->table()->objectName(), "previewDir");

    std::vector<QString> doubleClicked;
    dir()->listenerDoubleClick += [&](const QFileInfo &entry) { doubleClicked.push_back(entry.fileName()); };
    QTableView *table = dir()->table();
    window->show();
    QCoreApplication::processEvents();
    const QRect cell = table->visualRect(table->model()->index(1, 0));
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(doubleClicked, std::vector<QString>({"A.txt"}));

    dir()->set_hidden_files(true);
    EXPECT_EQ(names(0).size(), 3); // until the folder is listed again
    dir()->refresh();
    ASSERT_TRUE(listed());
    EXPECT_EQ(names(0).first(), "zeta");
    EXPECT_TRUE(names(0).contains(".hidden"));
}

} // namespace
