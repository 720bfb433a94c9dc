/*
 * Checks that XTree content survives several storage routes (plain files, memory images,
 * compressed files and base64 text) and that failures behave predictably. Each test builds a tree
 * with smallTree() or the shared sampleTree(), writes it, reads it back and compares MD5 digests
 * or the raw byte form from createByteArray(). The failure cases separate loads that stop before
 * reading, which leave the tree as it was, from loads that read bad bytes, which empty the tree.
 * Every call passes the basic type supporter from std_(), except in the base64 test, which uses a
 * default-constructed supporter.
 */
#include "TreeBytes.h"

#include "qel/StringTools.h"
#include "qel/XMem.h"
#include "qel/XRamInfo.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qel::XTree;
using qel::XTypeSupporter;

// Every save, load and digest below passes this supporter, so writer and reader agree on the type
// set.
const XTypeSupporter &std_() { return XTypeSupporter::basicTypes(); }

// An 8-byte count of 5, the five-character type name and four zero bytes: 8 + 5 + 4 = 17 bytes,
// the size EmptyTreeForms checks through calc_mem_size.
const QByteArray kEmptyForm = QByteArray::fromHex("0000000000000005") + "XTree" + QByteArray(4, '\0');

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A marker instead of an empty array, so a file that cannot be opened never compares equal to
    // an empty expected form.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString md5sumOf(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"), {path});
    p.waitForFinished(kit::kHangGuardMs);
    // md5sum prints the 32 hex digits first and then the file name, so only the first 32
    // characters are kept; they are upper-cased to match calc_MD5Sum.
    return QString::fromLatin1(p.readAllStandardOutput().left(32)).toUpper();
}

QString spaced(const QString &hex)
{
    QStringList pairs;
    for (int i = 0; i < hex.size(); i += 2)
        pairs << hex.mid(i, 2);
    // Turns 32 hex digits into 16 pairs joined by 15 spaces, 47 characters, which is the shape
    // calc_MD5Sum returns.
    return pairs.join(QLatin1Char(' '));
}

// A small tree with a nested tree, bytes and a link.
XTree smallTree()
{
    // Holds non-Latin text, bytes including 0x00 and 0xFF, a nested tree and a link to it, so one
    // round trip covers text encoding, binary data, nesting and link resolution.
    XTree t;
    t.set<qint32>("n", 42);
    t.setString("name", QStringLiteral("Отчёт 报告"));
    t.set_XByteArray("bytes", qel::XByteArray(QByteArray("\x00\x01\xFF", 3)));
    XTree inner;
    inner.set<double>("x", 1.5);
    t.moveTree("inner", std::move(inner));
    t.setLink("toInner", QStringLiteral("inner"));
    return t;
}

// Adds nothing; the tests place their files with path() and writeFile() from the base fixture.
class XTreeFiles : public kit::TempDirTest
{
};

TEST_F(XTreeFiles, EmptyTreeForms)
{
    kit::LogCapture log;
    XTree empty;
    const QString file = path(QStringLiteral("empty.tree"));
    ASSERT_TRUE(empty.saveAsFile(file, std_()));
    EXPECT_EQ(readAll(file), kEmptyForm) << "the 17-byte form of an empty XTree";
    EXPECT_EQ(empty.calc_mem_size(std_()), 17u);

    // Starts non-empty so the test shows that loading an empty form replaces the old content
    // rather than merging into it.
    XTree loaded = smallTree();
    EXPECT_TRUE(loaded.loadFromFile(file, std_()));
    EXPECT_TRUE(loaded.isEmpty());

    EXPECT_TRUE(empty.createMem(std_()).isEmpty());
    // createMem logs an error for an empty tree, while createByteArray stays silent; the log is
    // cleared in between so the second check sees only its own messages.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTree::createMem - Tree empty ?")));
    log.clear();
    EXPECT_TRUE(empty.createByteArray(std_()).isEmpty());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());

    EXPECT_TRUE(empty.create_copy(std_()).isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XTree::create_copy - empty tree")));

    // A store emptied by its user loads again as empty.
    const QString packed = path(QStringLiteral("empty.packed"));
    ASSERT_TRUE(empty.save_as_compressed_file(packed, std_()));
    XTree back = smallTree();
    EXPECT_TRUE(back.load_from_compressed_file(packed, std_()));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(XTree::create_tree_from_base64(empty.create_string_base64(std_()), std_()).isEmpty());
}

TEST_F(XTreeFiles, MemoryImagesAndCopies)
{
    const XTree source = treetest::sampleTree();
    const QString digest = source.calc_MD5Sum(std_());
    EXPECT_EQ(digest.size(), 47);

    qel::XMem image = source.createMem(std_());
    const qel::XRamInfo info = source.createRamInfo(std_(), true);
    // The RAM info built with true must describe exactly this image: same size and same MD5.
    EXPECT_EQ(image.size(), info.getSize());
    EXPECT_EQ(image.createMD5(), info.getDigest());
    EXPECT_EQ(QByteArray(source.createByteArray(std_())), QByteArray(image.mem(), int(image.size())));

    const XTree loaded = XTree::load(image, std_());
    EXPECT_EQ(loaded.calc_MD5Sum(std_()), digest);

    XTree target;
    target.set<qint32>("stale", 1);
    // copy replaces the target's content, so the key set beforehand is gone and the digests match.
    source.copy(target, std_());
    EXPECT_FALSE(target.containsKey(QStringLiteral("stale")));
    EXPECT_EQ(target.calc_MD5Sum(std_()), digest);
    EXPECT_EQ(source.create_copy(std_()).calc_MD5Sum(std_()), digest);

    qel::XMem none;
    // A default XMem holds no bytes; loading from it gives an empty tree rather than failing hard.
    EXPECT_TRUE(XTree::load(none, std_()).isEmpty());
}

TEST_F(XTreeFiles, PlainFiles)
{
    XTree tree = smallTree();
    const QString file = path(QStringLiteral("Закладки 书签.tree"));
    // A 100000-byte file already sits under the same name, so the size check after saving shows
    // that the save replaces it instead of overwriting only its start.
    writeFile(QFileInfo(file).fileName(), QByteArray(100000, 'x'));
    ASSERT_TRUE(tree.saveAsFile(file, std_()));
    EXPECT_EQ(QFileInfo(file).size(), qint64(tree.calc_mem_size(std_()))) << "a longer old file is replaced whole";
    // Compares the tree's own digest with the system md5sum of the written file, proving the file
    // holds exactly the memory form.
    EXPECT_EQ(tree.calc_MD5Sum(std_()), spaced(md5sumOf(file)));
    EXPECT_EQ(tree.getFilename(), file);
    EXPECT_TRUE(tree.isBoundToFile(true));

    XTree loaded;
    ASSERT_TRUE(loaded.loadFromFile(file, std_()));
    EXPECT_EQ(loaded.calc_MD5Sum(std_()), tree.calc_MD5Sum(std_()));
    // Loading from a file binds a tree only as far as isBoundToFile(false) reports; the saved tree
    // reports bound with true.
    EXPECT_FALSE(loaded.isBoundToFile(false));
    ASSERT_NE(loaded.getPointer<XTree>(QStringLiteral("inner")), nullptr);
    EXPECT_EQ(loaded.pointerFromPath(QStringLiteral("inner")), loaded.getPointer<XTree>(QStringLiteral("inner")));

    // A link follows its target's new place.
    XTree moved;
    moved.set<qint32>("v", 1);
    XTree *a = tree.moveTree("a", std::move(moved));
    tree.setLink("link", a);
    XTree *b = tree.moveTree("b", XTree());
    // The value (and the tree object it owns) changes place, the link keeps its pointer.
    qel::XVal value = std::move(tree.getMap().at(QStringLiteral("a")));
    tree.getMap().erase(QStringLiteral("a"));
    b->getMap()[QStringLiteral("a")] = std::move(value);
    tree.set_parent_recursive();
    ASSERT_EQ(tree.pointerFromPath(QStringLiteral("b/a")), a);
    // save() writes to the bound file name and stores the link's URL computed from its object, now
    // "/b/a".
    ASSERT_TRUE(tree.save(std_()));
    const XTree reread = XTree::load(file, std_());
    EXPECT_EQ(reread.getFilename(), file);
    // pointerFromPath is not callable on a const tree, hence the cast on the freshly loaded copy.
    XTree &r = const_cast<XTree &>(reread);
    ASSERT_NE(r.pointerFromPath(QStringLiteral("b/a")), nullptr);
    ASSERT_NE(r.getPointer<qel::XLink>(QStringLiteral("link")), nullptr);
    EXPECT_EQ(r.getPointer<qel::XLink>(QStringLiteral("link"))->url(), QStringLiteral("/b/a"));
    EXPECT_EQ(r.getPointer<qel::XLink>(QStringLiteral("link"))->object(), r.pointerFromPath(QStringLiteral("b/a")));

    kit::LogCapture log;
    const QString missing = path(QStringLiteral("missing.tree"));
    // The static load of a missing file returns an empty tree that still carries the requested
    // file name.
    const XTree none = XTree::load(missing, std_());
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.getFilename(), missing);
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::loadFromFile, file '%1' does not exist !").arg(missing)));
    XTree unchanged = smallTree();
    // A missing file is detected before reading, so the member load returns false and keeps the
    // old content.
    EXPECT_FALSE(unchanged.loadFromFile(missing, std_()));
    EXPECT_FALSE(unchanged.isEmpty()) << "a load that fails before reading changes nothing";
    XTree unbound;
    // A tree never saved or loaded has no file name, so save() fails and logs.
    EXPECT_FALSE(unbound.save(std_()));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::save, object is not bound to a valid filename")));
}

TEST_F(XTreeFiles, LargeArraysAreWrittenAndReadByteForByte)
{
    // Arrays larger than one write piece and than any file buffer, beside
    // small values: the file holds exactly the in-memory form.
    XTree tree = smallTree();
    // 3 MiB + 17 = 3145745 bytes: larger than typical write pieces and not a multiple of a power
    // of two, so the last partial piece is exercised.
    const std::uint64_t n = (3u << 20) + 17;
    auto *bytes = static_cast<qint8 *>(tree[QStringLiteral("bytes8")].createArray<qint8>(n).getArray());
    for (std::uint64_t i = 0; i < n; ++i)
        bytes[i] = qint8(i * 131 + (i >> 11));
    // 70001 doubles, 560008 bytes, a second large array with an element size above one byte.
    auto *doubles = static_cast<double *>(tree[QStringLiteral("doubles")].createArray<double>(70001).getArray());
    for (int i = 0; i < 70001; ++i)
        doubles[i] = i * 0.25 - 7;
    XTree inner;
    inner.set<qint32>("after", 42);
    // A small subtree after the large arrays shows reading stays aligned past them.
    tree.moveTree("zz", std::move(inner));

    const QString file = path(QStringLiteral("large.tree"));
    // The 10 MiB old file is longer than the new form, so a save that did not truncate would leave
    // trailing bytes.
    writeFile(QStringLiteral("large.tree"), QByteArray(10 << 20, 'o')); // a longer old file
    ASSERT_TRUE(tree.saveAsFile(file, std_()));
    const QByteArray form = QByteArray(tree.createByteArray(std_()));
    const QByteArray saved = readAll(file);
    ASSERT_EQ(saved.size(), form.size());
    EXPECT_TRUE(saved == form);
    // The save must leave only the target file in the directory, whether or not it used a
    // temporary file.
    EXPECT_EQ(QDir(path()).entryList(QDir::Files), QStringList{QStringLiteral("large.tree")}) << "no temporary file left";

    XTree loaded;
    // The stale key shows a successful load replaces the whole content.
    loaded.set<qint32>("stale", 1);
    ASSERT_TRUE(loaded.loadFromFile(file, std_()));
    EXPECT_FALSE(loaded.containsKey(QStringLiteral("stale")));
    EXPECT_TRUE(QByteArray(loaded.createByteArray(std_())) == form);

    // A cut file fails and leaves the tree empty.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), form.size() - 5), 0);
    XTree cut = smallTree();
    EXPECT_FALSE(cut.loadFromFile(file, std_()));
    EXPECT_TRUE(cut.isEmpty());
}

TEST_F(XTreeFiles, SpecialFilesAreNotRead)
{
    kit::LogCapture log;
    const QString fifo = path(QStringLiteral("fifo.tree"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // A FIFO, a character device and a directory: opening the FIFO for reading would block without
    // a writer and /dev/zero never ends, so the load must reject them without reading and leave
    // the tree intact.
    for (const QString &name : {fifo, QStringLiteral("/dev/zero"), path()}) {
        XTree tree = smallTree();
        EXPECT_FALSE(tree.loadFromFile(name, std_())) << name.toStdString(); // and no hang
        EXPECT_FALSE(tree.isEmpty());
    }
}

TEST_F(XTreeFiles, DamagedAndForeignFilesFailAndEmptyTheTree)
{
    const XTree source = smallTree();
    const QByteArray good = QByteArray(source.createByteArray(std_()));
    QByteArray otherType = QByteArray::fromHex("0000000000000005") + "Other" + QByteArray(4, '\0');
    QByteArray flipped = good;
    // XOR 0x40 changes one bit near the end of the form, inside the last values.
    flipped[good.size() - 3] = char(flipped[good.size() - 3] ^ 0x40);
    struct Row
    {
        const char *name;
        QByteArray bytes;
        // An empty message means only that at least one ERROR line is required.
        const char *message; // a part of the ERROR line
    };
    const Row rows[] = {
        {"empty", QByteArray(), "TYPE warning, we are <XTree> but should be <>"},
        {"other type", otherType, "TYPE warning, we are <XTree> but should be <Other>"},
        {"truncated", good.left(good.size() / 2), ""},
        {"one byte", good.left(1), ""},
        {"png renamed", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") + QByteArray(64, '\1'), ""},
        {"huge count", QByteArray::fromHex("7FFFFFFFFFFFFFFF") + "XTree", ""},
        {"garbage body", kEmptyForm.left(13) + QByteArray::fromHex("7FFFFFFF"), ""},
        {"flipped byte", flipped, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = writeFile(QStringLiteral("damaged.bin"), row.bytes);
        kit::LogCapture log;
        XTree tree = smallTree();
        const bool ok = tree.loadFromFile(file, std_());
        // One flipped bit in a value may still decode; either outcome is accepted as long as the
        // result matches the tree's state.
        if (QByteArray(row.name) == "flipped byte") {
            // A changed value byte may still be a valid tree: no crash, a decision.
            EXPECT_EQ(ok, !tree.isEmpty());
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(tree.isEmpty());
        EXPECT_GE(log.texts(qel::LOG_LEVEL_ERROR).size(), 1);
        if (*row.message) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.message))) << log.texts().join('\n').toStdString();
        }

        // The same bytes given as a memory block must also give an empty tree, so both load paths
        // agree.
        qel::XMem block(row.bytes);
        EXPECT_TRUE(XTree::load(block, std_()).isEmpty());
    }
}

TEST_F(XTreeFiles, CompressedFiles)
{
    const XTree source = treetest::sampleTree();
    const QString file = path(QStringLiteral("programs.packed"));
    ASSERT_TRUE(source.save_as_compressed_file(QFileInfo(file), std_()));
    XTree loaded;
    ASSERT_TRUE(loaded.load_from_compressed_file(QFileInfo(file), std_()));
    EXPECT_EQ(loaded.calc_MD5Sum(std_()), source.calc_MD5Sum(std_()));
    // Loading a compressed file does not bind the tree to that file, unlike loadFromFile.
    EXPECT_TRUE(loaded.getFilename().isEmpty());

    QByteArray packed = readAll(file);
    // Positions at the start, just past the empty form's length, a little further, the middle and
    // the last byte, each with the low bit flipped.
    for (int at : {0, 17, 20, int(packed.size()) / 2, int(packed.size()) - 1}) {
        SCOPED_TRACE(at);
        QByteArray damaged = packed;
        damaged[at] = char(damaged[at] ^ 0x01);
        const QString bad = writeFile(QStringLiteral("bad.packed"), damaged);
        kit::LogCapture log;
        XTree tree = smallTree();
        EXPECT_FALSE(tree.load_from_compressed_file(bad, std_()));
        EXPECT_TRUE(tree.isEmpty());
        // Each damaged file must end with exactly one ERROR line, the uncompress checksum failure,
        // and nothing further from parsing.
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
                  QStringList{QStringLiteral("XByteArray::unCompress, CHECKSUM-ERROR, return empty array!")});
    }

    kit::LogCapture log;
    XTree tree = smallTree();
    EXPECT_FALSE(tree.load_from_compressed_file(path(QStringLiteral("none")), std_()));
    // A missing compressed file fails before reading, so the tree keeps its content.
    EXPECT_FALSE(tree.isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::load_from_compressed_file, problems")));
    EXPECT_FALSE(source.save_as_compressed_file(path(QStringLiteral("no/such/folder/x")), std_()));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::save_as_compressed_file, problems")));

    // The compressed bytes of another tree type do not load.
    const QByteArray otherType = QByteArray::fromHex("0000000000000005") + "Other" + QByteArray(4, '\0');
    // The type name is checked after uncompressing, so a well-compressed form of another type is
    // still refused.
    EXPECT_FALSE(tree.read_from_compressed_bytes(qel::XByteArray::compress(qel::XByteArray(otherType)), std_()));
    EXPECT_TRUE(log.contains(QStringLiteral("we are <XTree> but should be <Other>")));
}

TEST_F(XTreeFiles, Base64Texts)
{
    const XTree source = smallTree();
    const XTypeSupporter other;
    // A default-constructed supporter is used for both writing and reading to show base64 round
    // trips with it as well.
    const QString text = source.create_string_base64(other);
    // The text is base64 of the decimal bytes of the compressed form.
    const QString decimal = qel::base64_decode(text);
    EXPECT_TRUE(decimal.contains(QStringLiteral(", ")));
    // Parses the decimal list back into bytes; uncompressing them must give the same form as
    // createByteArray.
    const QByteArray packed = qel::qt::fromString(decimal);
    EXPECT_EQ(QByteArray(qel::XByteArray::unCompress(qel::XByteArray(packed))),
              QByteArray(source.createByteArray(std_())));

    const XTree back = XTree::create_tree_from_base64(text, other);
    EXPECT_EQ(back.calc_MD5Sum(std_()), source.calc_MD5Sum(std_()));

    // An empty text, a non-base64 text, a short well-formed text and one 100000-digit number in
    // base64; each must yield an empty tree.
    for (const QString &bad : {QString(), QStringLiteral("!!!"), QStringLiteral("MSwgMiwgMw=="),
                               qel::base64_encode(QString(100000, QLatin1Char('9')))}) {
        SCOPED_TRACE(bad.left(20).toStdString());
        EXPECT_TRUE(XTree::create_tree_from_base64(bad, std_()).isEmpty());
    }
}

TEST_F(XTreeFiles, ReadOnlyFilesLoadWithoutRoot)
{
    XTree tree = smallTree();
    const QString file = path(QStringLiteral("ro.tree"));
    ASSERT_TRUE(tree.saveAsFile(file, std_()));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    // The directory must be searchable for the child without root to reach the file.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    const QString want = tree.calc_MD5Sum(std_());
    // As root, permission bits would not be checked; the child runs without root and exits 0 only
    // if the read-only file loads with the same digest.
    const int code = kit::runWithoutRoot([&] {
        XTree loaded;
        return loaded.loadFromFile(file, std_()) && loaded.calc_MD5Sum(std_()) == want ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(XTreeFiles, SaveThatCannotCompleteKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("store.tree"));
    const QByteArray old("old contents");
    writeFile(QStringLiteral("store.tree"), old);
    XTree big;
    big.set_XByteArray("blob", qel::XByteArray(QByteArray(200000, 'z')));
    const kit::ChildResult r = kit::runInChild([&] {
        // As with a full disk: the file may not grow past 64 KiB.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB is well below the 200000-byte blob, so the save cannot complete.
        struct rlimit limit = {65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 1 would mean the save claimed success despite the limit.
        return big.saveAsFile(file, std_()) ? 1 : 0;
    });
    EXPECT_EQ(r.exitCode, 0) << "the save must report its failure";
    // The old contents must survive byte for byte, so the save must not truncate the target before
    // the new form is complete.
    EXPECT_EQ(readAll(file), old);
    QDir dir(path());
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{QStringLiteral("store.tree")}) << "no temporary file left";
}

} // namespace
