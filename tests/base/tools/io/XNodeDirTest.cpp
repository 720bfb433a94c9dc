/*
 * Tests the XNodeDir folder tree: scanning a fixed temporary tree, either with a scan parameter or
 * through the count form of scanDir, and then searching it, mapping relative names to files,
 * flattening it for a view, collapsing it and logging it. The DirTree fixture writes seven files
 * in four folders under data, and offers helpers that scan, list child names and find a child
 * folder. Other tests cover a symbolic link cycle, an unreadable folder scanned as another user,
 * counting factories, and a child process that ends when a factory returns no folder.
 */
#include "qel/SearchFileName.h"
#include "qel/XDirFileCreator.h"
#include "qel/XDirScanParameter.h"
#include "qel/XNodeDir.h"
#include "qel/XNodeFile.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "PrintQString.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qel::AbstractFile;
using qel::XNodeDir;

// data/
//   .hidden  A.TXT  a.md
//   other/   b.txt
//   sub/     a.txt  xa.txt  deeper/z.txt
class DirTree : public kit::TempDirTest
{
protected:
    // The tree under data holds four folders (data, other, sub, deeper) and seven files, .hidden
    // among them.
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        writeFile("data/.hidden", "h");
        writeFile("data/A.TXT", "12345");
        writeFile("data/a.md", "md");
        writeFile("data/other/b.txt", "b");
        writeFile("data/sub/a.txt", "aa");
        writeFile("data/sub/xa.txt", "xa");
        writeFile("data/sub/deeper/z.txt", "z");
        root = path("data");
    }

    // The caller owns the tree that scanDir returns, so it is wrapped for release; an empty at
    // means the fixture's data folder.
    std::unique_ptr<XNodeDir> scan(qel::XDirScanParameter &parameter, const QString &at = QString())
    {
        return std::unique_ptr<XNodeDir>(XNodeDir::scanDir(at.isEmpty() ? root : at, parameter));
    }

    static QStringList names(const XNodeDir &dir)
    {
        QStringList list;
        for (const qel::XNode *child : dir.children())
            list << child->getName();
        return list;
    }

    static XNodeDir *subDir(const XNodeDir &dir, const QString &name)
    {
        for (qel::XNode *child : dir.children())
            if (child->getName() == name)
                return dynamic_cast<XNodeDir *>(child);
        return nullptr;
    }

    QString root;
};

TEST_F(DirTree, FullScanOrderCountsAndAttributes)
{
    kit::LogCapture log;
    qel::XDirScanParameter parameter;
    auto tree = scan(parameter);
    // Folders come before files, and a.md is listed before A.TXT, so the order does not follow raw
    // character codes.
    EXPECT_EQ(names(*tree), QStringList({"other", "sub", ".hidden", "a.md", "A.TXT"}));
    EXPECT_EQ(tree->getType(), QStringLiteral("XNodeDir"));
    // The counts include the root folder and the hidden file: four folders and seven files.
    EXPECT_EQ(parameter.countDirs, 4u);
    EXPECT_EQ(parameter.countFiles, 7u);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XDir::scanDir, directories:4, files:7")));

    // Index 4 is A.TXT, the last of the five children listed above.
    auto *file = dynamic_cast<qel::XNodeFile *>(tree->nodeAt(4));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getType(), QStringLiteral("XNodeFile"));
    EXPECT_EQ(file->path(), root + "/A.TXT");
    EXPECT_EQ(file->fileName(), QStringLiteral("A.TXT"));
    EXPECT_EQ(file->getSize(), 5u);
    EXPECT_EQ(file->toString(), QStringLiteral("A.TXT, 5"));
    EXPECT_FALSE(file->isDir());

    XNodeDir *sub = subDir(*tree, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isDirRead());
    EXPECT_EQ(names(*sub), QStringList({"deeper", "a.txt", "xa.txt"}));
    // A folder that has been read shows [-name] when expanded and [+name] when collapsed, followed
    // by its child count.
    EXPECT_EQ(sub->toString(), QStringLiteral("[-sub]:3"));
    sub->setCollapsed(true, false);
    EXPECT_EQ(sub->toString(), QStringLiteral("[+sub]:3"));
}

TEST_F(DirTree, TrailingSlashAndRoot)
{
    qel::XDirScanParameter parameter;
    parameter.depth = 1;
    auto plain = scan(parameter);
    // A trailing slash is dropped, so both scans give the same name and path.
    auto slashed = scan(parameter, root + "/");
    EXPECT_EQ(plain->getName(), QStringLiteral("data"));
    EXPECT_EQ(slashed->getName(), QStringLiteral("data"));
    EXPECT_EQ(plain->path(), root);
    EXPECT_EQ(slashed->path(), root);

    // The root folder keeps its only separator and is listed.
    auto top = scan(parameter, "/");
    EXPECT_EQ(top->path(), QStringLiteral("/"));
    EXPECT_TRUE(top->isDirRead());
    EXPECT_TRUE(names(*top).contains("usr"));
}

TEST_F(DirTree, DepthAndLevelByLevel)
{
    qel::XDirScanParameter parameter;
    parameter.depth = 0;
    auto none = scan(parameter);
    // Depth 0 does not read even the root; an unread folder shows a blank marker and no count.
    EXPECT_EQ(none->countChildren(), 0);
    EXPECT_FALSE(none->isDirRead());
    EXPECT_EQ(none->toString(), QStringLiteral("[ data]"));

    parameter.depth = 1;
    auto tree = scan(parameter);
    // Depth 1 reads only data: it counts data, other and sub (3) and data's three files, while
    // other and sub stay unread.
    EXPECT_EQ(parameter.countDirs, 3u);
    EXPECT_EQ(parameter.countFiles, 3u);
    XNodeDir *sub = subDir(*tree, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isDirRead());
    EXPECT_EQ(sub->countChildren(), 0);

    kit::LogCapture log;
    // Reads one more level of an unread folder in place; the log counts sub and deeper as two
    // folders and a.txt and xa.txt as two files.
    XNodeDir::scanDirSpecial(sub);
    EXPECT_TRUE(sub->isDirRead());
    EXPECT_EQ(names(*sub), QStringList({"deeper", "a.txt", "xa.txt"}));
    EXPECT_FALSE(subDir(*sub, "deeper")->isDirRead());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
                        QStringLiteral("XDir::scanDirSpecial, read '%1/sub', dirs:2, files:2, total:4").arg(root)));
    // The new children are linked to sub as their parent.
    EXPECT_EQ(sub->nodeAt(1)->parent(), sub);

    // A second call on a folder that has been read adds no duplicates.
    XNodeDir::scanDirSpecial(sub);
    EXPECT_EQ(sub->countChildren(), 3);

    // The count form: a null depth lists everything, null counts are skipped.
    std::uint32_t dirs = 0, files = 0;
    std::unique_ptr<XNodeDir> all(XNodeDir::scanDir(root, &dirs, &files, nullptr, false, {}));
    EXPECT_EQ(dirs, 4u);
    EXPECT_EQ(files, 6u); // without .hidden
    std::int32_t one = 1;
    // With depth one and the fifth argument true, .hidden is kept: data's five direct children.
    std::unique_ptr<XNodeDir> flat(XNodeDir::scanDir(root, nullptr, nullptr, &one, true, {}));
    EXPECT_EQ(flat->countChildren(), 5);
}

TEST_F(DirTree, SuffixSetAndHiddenEntries)
{
    qel::XDirScanParameter parameter;
    parameter.extensions = {QStringLiteral("txt")};
    parameter.noHidden = true;
    auto tree = scan(parameter);
    // The suffix set keeps A.TXT, so case is ignored; folders are kept whatever their names, a.md
    // is dropped, and noHidden removes .hidden.
    EXPECT_EQ(names(*tree), QStringList({"other", "sub", "A.TXT"}));
    EXPECT_EQ(names(*subDir(*tree, "sub")), QStringList({"deeper", "a.txt", "xa.txt"}));

    qel::XDirScanParameter copy = parameter;
    EXPECT_EQ(copy.extensions, parameter.extensions);
    // The copy keeps the suffixes, and a creator that was never set equals the standard factory.
    EXPECT_EQ(copy.creator, qel::XDirFileCreator::standard());
}

TEST_F(DirTree, SearchFileNameRules)
{
    qel::XDirScanParameter parameter;
    auto tree = scan(parameter);
    struct Row
    {
        const char *name;
        QString text;
        bool ignoreCase;
        bool contains;
        QStringList want; // file names, in the order found
    };
    // Without flagContains the name must end with the text, so xa.txt matches a.txt. With it, the
    // text is looked for in the whole path: /sub/ finds everything below sub but not sub itself,
    // whose path has no trailing slash.
    const Row rows[] = {
        {"suffix match, exact case", "a.txt", false, false, {"a.txt", "xa.txt"}},
        {"ignoring case", "a.txt", true, false, {"a.txt", "xa.txt", "A.TXT"}},
        {"folder before its contents", "sub", false, false, {"sub"}},
        {"contains", "/sub/", false, true, {"deeper", "z.txt", "a.txt", "xa.txt"}},
        {"contains ignoring case", "DEEP", true, true, {"deeper", "z.txt"}},
        {"nothing", "none.txt", true, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::SearchFileName filter;
        filter.searchText = row.text;
        filter.flagIgnoreCase = row.ignoreCase;
        filter.flagContains = row.contains;
        tree->search(filter);
        QStringList found;
        for (const AbstractFile *node : filter.arResult)
            found << node->fileName();
        EXPECT_EQ(found, row.want);
        EXPECT_EQ(filter.hasResult(), !row.want.isEmpty());
    }

    qel::SearchFileName first;
    first.searchText = "txt";
    first.flagIgnoreCase = true;
    first.flagFirstOnly = true;
    tree->search(first);
    ASSERT_EQ(first.arResult.size(), 1u);
    // flagFirstOnly stops at the first hit in tree order, which is b.txt inside other, the first
    // folder.
    EXPECT_EQ(first.arResult.front()->fileName(), QStringLiteral("b.txt"));
    tree->search(first); // a filter with its match does not search again
    EXPECT_EQ(first.arResult.size(), 1u);
    // match refuses a null node.
    EXPECT_FALSE(first.match(nullptr));
}

TEST_F(DirTree, MapToFile)
{
    qel::XDirScanParameter parameter;
    auto tree = scan(parameter);
    struct Row
    {
        const char *name;
        QString file;
        QString want;
    };
    // Absolute and drive-letter paths come back unchanged, the latter with a warning. A relative
    // name gives the first file in the tree that matches it, or an empty string when only a folder
    // matches or nothing does.
    const Row rows[] = {
        {"absolute stays", "/etc/passwd", "/etc/passwd"},
        {"drive letter stays", "C:\\x\\a.txt", "C:\\x\\a.txt"},
        {"relative: first file ending so", "docs/a.txt", root + "/sub/a.txt"},
        {"a folder is not a file", "deeper", QString()},
        {"colon inside a name is searched", "docs:y/b.txt", root + "/other/b.txt"},
        {"missing", "docs/none.txt", QString()},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tree->mapToFile(row.file), row.want);
    }
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
                        QStringLiteral("XDir::mapToFile, strFile contains drive Letter:, strFile 'C:\\x\\a.txt'")));
}

TEST_F(DirTree, FillVectorSkipsCollapsedContents)
{
    qel::XDirScanParameter parameter;
    parameter.noHidden = true;
    auto tree = scan(parameter);
    subDir(*tree, "sub")->setCollapsed(true, false);
    std::vector<AbstractFile *> rows;
    tree->fillVector(rows);
    QStringList got;
    for (const AbstractFile *node : rows)
        got << node->fileName();
    // The root itself is not listed, and collapsed sub appears without its contents; .hidden was
    // never scanned.
    EXPECT_EQ(got, QStringList({"other", "b.txt", "sub", "a.md", "A.TXT"}));

    // A recursive collapse reaches deeper too, and a collapsed root contributes nothing to the
    // list.
    tree->setCollapsed(true, true);
    EXPECT_TRUE(subDir(*subDir(*tree, "sub"), "deeper")->isCollapsed());
    rows.clear();
    tree->fillVector(rows);
    EXPECT_TRUE(rows.empty());
    // Expanding only the root leaves other and sub collapsed, so just its four direct children are
    // listed.
    tree->setCollapsed(false, false);
    tree->fillVector(rows);
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(DirTree, LinkCycleEnds)
{
    // The link up points back to data, a loop; the scan lists and counts it as a fifth folder but
    // does not read into it.
    ASSERT_EQ(::symlink("..", QFile::encodeName(path("data/sub/up")).constData()), 0);
    qel::XDirScanParameter parameter;
    auto tree = scan(parameter);
    XNodeDir *sub = subDir(*tree, "sub");
    XNodeDir *up = subDir(*sub, "up");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isDirRead());
    EXPECT_EQ(up->countChildren(), 0);
    EXPECT_EQ(parameter.countDirs, 5u);
    // A view may still open it one level at a time.
    XNodeDir::scanDirSpecial(up);
    EXPECT_EQ(names(*up), QStringList({"other", "sub", ".hidden", "a.md", "A.TXT"}));
}

TEST_F(DirTree, UnreadableFolderListsAsEmpty)
{
    writeFile("data/closed/secret.txt", "s");
    // The other user may pass the fixture's folder, not the closed one.
    ::chmod(QFile::encodeName(path()).constData(), 0755);
    ::chmod(QFile::encodeName(path("data/closed")).constData(), 0);
    const QString at = root;
    // The closed folder with mode 0 blocks only a user without root rights. It is still listed and
    // counted (five folders), while secret.txt inside it is not (seven files).
    const int code = kit::runWithoutRoot([at] {
        qel::XDirScanParameter parameter;
        std::unique_ptr<XNodeDir> tree(XNodeDir::scanDir(at, parameter));
        XNodeDir *closed = nullptr;
        for (qel::XNode *child : tree->children())
            if (child->getName() == QLatin1String("closed"))
                closed = dynamic_cast<XNodeDir *>(child);
        return closed && closed->countChildren() == 0 && parameter.countDirs == 5 && parameter.countFiles == 7 ? 0 : 1;
    });
    ::chmod(QFile::encodeName(path("data/closed")).constData(), 0700);
    EXPECT_EQ(code, 0);
}

// A factory of its own: every node it makes is counted.
class CountingCreator : public qel::XDirFileCreator
{
public:
    // Counts each call and then defers to the base factory, so the nodes it returns are the usual
    // types.
    XNodeDir *createNodeDir(const QString &name) override
    {
        ++dirs;
        return qel::XDirFileCreator::createNodeDir(name);
    }
    qel::XNodeFile *createNodeFile(const QString &name) override
    {
        ++files;
        return qel::XDirFileCreator::createNodeFile(name);
    }
    int dirs = 0;
    int files = 0;
};

TEST_F(DirTree, FactoriesAndSizes)
{
    CountingCreator creator;
    qel::XDirScanParameter parameter;
    parameter.creator = &creator;
    auto tree = scan(parameter);
    // The creator's counts equal the scan's four folders and seven files, so every node came
    // through the parameter's creator.
    EXPECT_EQ(creator.dirs, 4);
    EXPECT_EQ(creator.files, 7);

    // The count form makes its root through creatorDirFile, the rest by the library's factory.
    CountingCreator roots;
    qel::XDirFileCreator *before = XNodeDir::creatorDirFile;
    XNodeDir::creatorDirFile = &roots;
    std::unique_ptr<XNodeDir> other(XNodeDir::scanDir(root, nullptr, nullptr, nullptr, true, {}));
    // The static factory is put back at once, so later scans use the previous one again.
    XNodeDir::creatorDirFile = before;
    EXPECT_EQ(roots.dirs, 1);
    EXPECT_EQ(roots.files, 0);

    struct Row
    {
        const char *size;
        std::uint64_t want;
        const char *after;
    };
    // The size is stored as text: 5000000000 reads back past 32 bits, text that is not a number
    // reads as 0 and is stored back as 0, and an unset size is 0.
    const Row rows[] = {
        {"5000000000", 5000000000ull, "5000000000"},
        {"abc", 0, "0"},
        {nullptr, 0, "0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.after);
        qel::XNodeFile file;
        if (row.size)
            file.setString("size", row.size);
        EXPECT_EQ(file.getSize(), row.want);
        EXPECT_EQ(file.getString("size"), QString::fromLatin1(row.after));
    }
}

TEST_F(DirTree, ShowLines)
{
    qel::XDirScanParameter parameter;
    parameter.noHidden = true;
    parameter.depth = 1;
    auto tree = scan(parameter);
    kit::LogCapture log;
    tree->show(2);
    subDir(*tree, "sub")->show(6);
    qel::SearchFileName filter;
    filter.show(1);
    filter.searchText = "A.TXT";
    tree->search(filter);
    filter.show(1);
    log.sync();
    std::vector<kit::LogLine> lines = log.lines();
    QStringList got;
    for (const kit::LogLine &line : lines)
        got << QStringLiteral("%1|%2|%3").arg(line.level, 0, 16).arg(line.indentation).arg(line.text);
    // Each entry is the level in hex, then the indentation, then the text. A folder logs its own
    // line at the given indentation and its children at another level, four more in (2 becomes 6);
    // an unread folder logs only its line. A filter logs NO RESULT, or the count followed by each
    // hit's path and name and an empty line.
    const QStringList want = {
        "20|2|[-data]",
        QStringLiteral("10|6|<XNodeDir> [0] {name: 'other', path: '%1/other'}").arg(root),
        QStringLiteral("10|6|<XNodeDir> [0] {name: 'sub', path: '%1/sub'}").arg(root),
        QStringLiteral("10|6|<XNodeFile> [0] {name: 'a.md', path: '%1/a.md', size: 2 bytes}").arg(root),
        QStringLiteral("10|6|<XNodeFile> [0] {name: 'A.TXT', path: '%1/A.TXT', size: 5 bytes}").arg(root),
        "20|6|[ sub]",
        "20|1|NO RESULT",
        "20|1|results:1",
        QStringLiteral("20|5|%1/A.TXT").arg(root),
        "20|5|A.TXT",
        "20|0|",
    };
    EXPECT_EQ(got, want);
}

// A factory that makes no folders.
class NullCreator : public qel::XDirFileCreator
{
public:
    // Returns no folder for any name, so the scan's first folder node is null.
    XNodeDir *createNodeDir(const QString &) override { return nullptr; }
};

TEST(DirTreeFatal, FactoryWithoutNodeEndsTheProcess)
{
    if (kit::isChild()) {
        NullCreator creator;
        qel::XDirScanParameter parameter;
        parameter.creator = &creator;
        delete XNodeDir::scanDir(QDir::tempPath(), parameter);
        return;
    }
    // In the child, the scan meets the null folder and must end that process with exit code 1,
    // printing the nDir check.
    const kit::ChildResult result = kit::runSelf("DirTreeFatal.FactoryWithoutNodeEndsTheProcess");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:nDir == NULL\n")) << result.out.constData();
}

} // namespace
