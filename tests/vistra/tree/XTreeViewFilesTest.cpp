/*
 * Tests the file tree view against a temporary folder. The fixture builds a fresh 400x300 view for
 * each test, and tests wait for row counts because the model lists folders on its own thread. The
 * tests cover the order of folders and files, the black list, the filter and dir-only mode, hidden
 * files, and selecting a deep path with its ancestors expanded and scrolled into sight. They also
 * cover logging of bad paths, root-path changes and their delayed listener, header state saved to
 * and restored from an XNode, listeners that skip deleted files, and hover tinting in the light
 * and dark styles.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>

using qel::ProxyView_FS_Model;
using qel::XTreeViewFiles;

namespace {

class FilesFixture : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The base SetUp runs first so the temporary folder exists before any test uses the view.
        view = std::make_unique<XTreeViewFiles>();
        view->resize(400, 300);
    }
    void TearDown() override { view.reset(); }

    // mkpath also creates missing parent folders. A failed ASSERT here ends only this helper, not
    // the calling test.
    void mkdir(const QString &relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    // The names below the view's root in display order, once the model listed `count` rows.
    QStringList shownNames(int count)
    {
        ProxyView_FS_Model &proxy = view->get_model_Proxy();
        // Indexes go stale when the model sorts or lists: ask the view each time.
        if (!QTest::qWaitFor([&] { return proxy.rowCount(view->rootIndex()) == count; }, kit::kHangGuardMs))
            return {QStringLiteral("rows: %1").arg(proxy.rowCount(view->rootIndex()))};
        const QModelIndex root = view->rootIndex();
        QStringList names;
        for (int r = 0; r < proxy.rowCount(root); ++r)
            names << proxy.index(r, 0, root).data().toString();
        return names;
    }

    // Folders B, a and files c.txt, A.txt below the view's root, sorted by the header.
    void showFoldersBaAndFilesCA()
    {
        mkdir("B");
        mkdir("a");
        writeFile("c.txt", "c");
        writeFile("A.txt", "a");
        view->set_root_path(path());
        view->setSortingEnabled(true);
    }

    void showView()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), kit::kHangGuardMs));
    }

    std::unique_ptr<XTreeViewFiles> view;
};

TEST_F(FilesFixture, FoldersFirstThenFilesByCaseInsensitiveName)
{
    showFoldersBaAndFilesCA();
    // With sorting on, the indicator starts out descending, yet folders come first and names
    // compare case-insensitively: a, B, A.txt, c.txt. Sorting ascending reverses the whole list to
    // c.txt, A.txt, B, a.
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shownNames(4), (QStringList{"a", "B", "A.txt", "c.txt"}));

    view->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(shownNames(4), (QStringList{"c.txt", "A.txt", "B", "a"}));
}

TEST_F(FilesFixture, DirOnlyFilterAndBlackList)
{
    showFoldersBaAndFilesCA();
    ASSERT_EQ(shownNames(4).size(), 4);

    // The test asserts that these black-list entries leave all four rows shown.
    view->get_model_Proxy().set_black_list({"C.TXT", "a"});
    view->invalidateModel();
    EXPECT_EQ(shownNames(4), (QStringList{"a", "B", "A.txt", "c.txt"}));

    // A filter holding c.txt's info removes that row, leaving three; dir-only mode then also drops
    // A.txt, leaving the two folders.
    ProxyView_FS_Model::FileSet filter{QFileInfo(path("c.txt"))};
    view->set_filter(filter);
    view->invalidateModel();
    EXPECT_EQ(shownNames(3), (QStringList{"a", "B", "A.txt"}));

    view->setDirOnly(true);
    EXPECT_TRUE(view->isDirOnly());
    view->invalidateModel();
    EXPECT_EQ(shownNames(2), (QStringList{"a", "B"}));

    // Turning dir-only off and removing the filter brings back all four rows.
    view->setDirOnly(false);
    view->remove_filter();
    view->invalidateModel();
    EXPECT_EQ(shownNames(4).size(), 4);
}

TEST_F(FilesFixture, HiddenFilesFollowTheSwitch)
{
    writeFile(".hidden", "h");
    writeFile("seen", "s");
    view->set_root_path(path());
    // Hidden files are shown by default, so ".hidden" and "seen" are both listed until the switch
    // is turned off.
    EXPECT_TRUE(view->is_hidden_files());
    EXPECT_EQ(shownNames(2).size(), 2);
    view->set_hidden_files(false);
    EXPECT_FALSE(view->is_hidden_files());
    EXPECT_EQ(shownNames(1), QStringList{"seen"});
    EXPECT_EQ(static_cast<int>(view->get_model_FS().filter()), 25602);
}

TEST_F(FilesFixture, SelectFileExpandsEveryAncestorSelectsAndScrolls)
{
    // Enough rows above the target that it starts out of sight.
    for (int i = 0; i < 60; ++i)
        mkdir(QStringLiteral("d1/a%1").arg(i, 2, 10, QLatin1Char('0')));
    mkdir("d1/z/d3");
    const QString target = path("d1/z/d3");
    writeFile("d1/z/d3/f.txt", "f");
    view->setSortingEnabled(true);
    showView();

    int selected = 0;
    QFileInfo reported;
    view->listenerSelectedFile += [&](const QFileInfo &info) {
        ++selected;
        reported = info;
    };
    // With false, every ancestor is expanded and the target is selected, but the target itself
    // stays collapsed; the listener fires exactly once.
    view->selectFile(target, false);

    const QModelIndex index = view->indexFromDir(target);
    ASSERT_TRUE(index.isValid());
    EXPECT_FALSE(view->isExpanded(index));
    int ancestors = 0;
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent()) {
        EXPECT_TRUE(view->isExpanded(i)) << view->fileFromModelIndex(i).absoluteFilePath().toStdString();
        ++ancestors;
    }
    // Each '/' in the absolute path matches one ancestor row, including "/". For example,
    // /tmp/t/d1/z/d3 has five slashes and five ancestors: /tmp/t/d1/z, /tmp/t/d1, /tmp/t, /tmp and
    // /.
    EXPECT_EQ(ancestors, target.count(QLatin1Char('/')));
    EXPECT_EQ(view->selectedFile().absoluteFilePath(), target);
    EXPECT_EQ(view->selected_ModelIndex(), index);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(reported.absoluteFilePath(), target);

    // The model lists d1 on its own thread, and until it has, the target stands
    // in sight without a scroll: only a scrolled view that shows it proves the
    // scroll that follows the listing.
    const auto scrolledIntoSight = [&] {
        return view->verticalScrollBar()->value() > 0
            && view->viewport()->rect().contains(view->visualRect(view->indexFromDir(target)));
    };
    EXPECT_TRUE(QTest::qWaitFor(scrolledIntoSight, kit::kHangGuardMs));

    // With true, the target itself is expanded as well.
    view->selectFile(QFileInfo(target), true);
    EXPECT_TRUE(view->isExpanded(view->indexFromDir(target)));
}

TEST_F(FilesFixture, OpenDirOfAFileInDirOnlyModeOpensItsFolder)
{
    const QString file = writeFile("x/y/f.txt", "f");
    view->setDirOnly(true);
    // In dir-only mode, opening a file expands its folder and that folder's ancestors.
    view->openDir(file);
    const QModelIndex folder = view->indexFromDir(path("x/y"));
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(view->isExpanded(folder));
    EXPECT_TRUE(view->isExpanded(view->indexFromDir(path("x"))));
}

TEST_F(FilesFixture, BadPathsAreLoggedAndIgnored)
{
    kit::LogCapture log;
    const QString missing = path("missing");
    // An empty path, a missing folder and an empty scroll target each log one error, and nothing
    // ends up selected.
    view->selectFile(QString(), false);
    view->openDir(missing);
    view->async_scrollToPath(QString(), 0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTreeViewFiles::openDir_sel_File, strFile <> empty")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XTreeViewFiles::openDir_sel_File, <<<") + missing + ">>> does not exist!"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTreeViewFiles::async_scrollToPath, dir == ''")));
    EXPECT_FALSE(view->isValidPath(QString()));
    EXPECT_FALSE(view->isValidPath(missing));
    EXPECT_TRUE(view->isValidPath(path()));
    EXPECT_FALSE(view->selectedFile().exists());
}

TEST_F(FilesFixture, RootPathTopLevelAndFolder)
{
    std::vector<QString> roots;
    view->listenerRootPath += [&roots](const QString &p) { roots.push_back(p); };
    // Before any root is set, the view reports the top level.
    EXPECT_TRUE(view->is_root_path());

    view->set_root_path(path());
    EXPECT_FALSE(view->is_root_path());
    EXPECT_EQ(view->rootPath(), path());
    EXPECT_EQ(view->fileFromModelIndex(view->rootIndex()).absoluteFilePath(), path());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], path());

    QElapsedTimer timer;
    timer.start();
    // Setting "/" takes effect at once: the root index turns invalid. The listener, however, fires
    // only after a delay, which the test requires to be at least 490 ms.
    view->set_root_path(QStringLiteral("/"));
    EXPECT_TRUE(view->is_root_path());
    EXPECT_FALSE(view->rootIndex().isValid());
    EXPECT_EQ(roots.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roots.size() == 2; }, kit::kHangGuardMs));
    EXPECT_GE(timer.elapsed(), 490);
    EXPECT_EQ(roots[1], "/");
    // The top level is one row, "/".
    EXPECT_EQ(view->get_model_Proxy().rowCount(QModelIndex()), 1);
    EXPECT_EQ(view->fileFromModelIndex(view->indexAt(0, 0)).absoluteFilePath(), "/");
}

TEST_F(FilesFixture, HeaderDetailsAndSavedHeaderState)
{
    QHeaderView *header = view->header();
    // Header details start off. Turning them on shows columns 1 and 3, hides column 2, and gives
    // column 0 a width of 200.
    EXPECT_FALSE(view->isShowHeaderDetails());
    view->showHeaderDetails(true);
    EXPECT_TRUE(view->isShowHeaderDetails());
    EXPECT_FALSE(header->isSectionHidden(1));
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_EQ(header->sectionSize(0), 200);

    view->setSortingEnabled(true);
    header->resizeSection(1, 77);
    header->moveSection(3, 1);
    view->sortByColumn(0, Qt::AscendingOrder);
    // saveStates writes exactly one "Header" child carrying a headerState attribute.
    std::unique_ptr<qel::XNode> node(qel::XNode::createRoot(QStringLiteral("Tree")));
    view->saveStates(node.get());
    ASSERT_EQ(node->getCountTypedChildren(QStringLiteral("Header")), 1);
    EXPECT_TRUE(node->nodeAt(0)->hasAttribute(QStringLiteral("headerState")));

    XTreeViewFiles other;
    other.showHeaderDetails(true);
    other.setSortingEnabled(true);
    // The restore carries over the section width, the moved column, the sort order and hidden
    // column 2.
    other.restoreStates(node.get());
    EXPECT_EQ(other.header()->sectionSize(1), 77);
    EXPECT_EQ(other.header()->visualIndex(3), 1);
    EXPECT_EQ(other.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(other.header()->isSectionHidden(2));

    std::unique_ptr<qel::XNode> empty(qel::XNode::createRoot(QStringLiteral("Tree")));
    XTreeViewFiles third;
    const QByteArray before = third.header()->saveState();
    // Restoring from an empty node leaves the header unchanged, and the call adds a Header child
    // with no attributes.
    third.restoreStates(empty.get());
    EXPECT_EQ(third.header()->saveState(), before);
    ASSERT_EQ(empty->getCountTypedChildren(QStringLiteral("Header")), 1);
    EXPECT_FALSE(empty->nodeAt(0)->hasAttributes());
}

TEST_F(FilesFixture, ReportsOnlyFilesThatStillExist)
{
    const QString keep = writeFile("keep.txt", "k");
    const QString gone = writeFile("gone.txt", "g");
    view->set_root_path(path());
    ASSERT_EQ(shownNames(2).size(), 2);
    const QModelIndex keepIndex = view->indexFromDir(keep);
    const QModelIndex goneIndex = view->indexFromDir(gone);

    std::vector<QString> hovered;
    std::vector<QString> clicked;
    view->listenerHoverFile += [&hovered](const QFileInfo &i) { hovered.push_back(i.fileName()); };
    view->listenerClickedFile += [&clicked](const QFileInfo &i) { clicked.push_back(i.fileName()); };
    // The file is deleted after its index was taken. The listeners are then fired directly, and
    // only the file that still exists is reported; an invalid index reports nothing.
    ASSERT_TRUE(QFile::remove(gone));
    view->listenerEntered.fire(goneIndex);
    view->listenerClicked.fire(goneIndex);
    view->listenerEntered.fire(keepIndex);
    view->listenerClicked.fire(keepIndex);
    view->listenerClicked.fire(QModelIndex());
    EXPECT_EQ(hovered, std::vector<QString>{"keep.txt"});
    EXPECT_EQ(clicked, std::vector<QString>{"keep.txt"});
}

TEST_F(FilesFixture, HoveredRowIsTintedInTheLightStyleOnly)
{
    writeFile("one.txt", "1");
    writeFile("two.txt", "2");
    view->set_root_path(path());
    view->setColorHoover(QColor(255, 0, 0, 255));
    showView();
    ASSERT_EQ(shownNames(2).size(), 2);
    // A persistent index stays valid if the model sorts or lists rows again while the test runs.
    const QPersistentModelIndex row = view->get_model_Proxy().index(0, 0, view->rootIndex());
    const QRect rect = view->visualRect(row);
    // The probe sits near the row's right edge, away from the text, so it reads the row's
    // background color.
    const QPoint probe(view->viewport()->width() - 5, rect.center().y());
    auto pixel = [&] { return view->viewport()->grab().toImage().pixelColor(probe); };

    const QColor plain = pixel();
    QTest::mouseMove(view->viewport(), rect.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixel() == QColor(Qt::red); }, kit::kHangGuardMs));

    // A Leave event sent to the view clears the tint, bringing back the plain color.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixel() == plain; }, kit::kHangGuardMs));

    // The dark style is set through the environment; the test clears it and the style sheet
    // afterwards so later tests run in the light style.
    qputenv("QELSTYLE", "dark");
    qel::KernelGUI::kernelGui()->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    // The pointer moves one pixel so a new move event arrives. Entered is also fired directly and
    // the viewport repainted at once, so the missing tint is not just a delay.
    QTest::mouseMove(view->viewport(), rect.center() + QPoint(0, 1));
    view->listenerEntered.fire(row);
    view->viewport()->repaint();
    EXPECT_NE(pixel(), QColor(Qt::red));
    qunsetenv("QELSTYLE");
    qel::KernelGUI::kernelGui()->setupQelStyle();
    qApp->setStyleSheet(QString());
    EXPECT_FALSE(qel::KernelGUI::isQelStyleDark());
}

} // namespace
