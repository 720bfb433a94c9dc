/*
 * Checks the translation table behind xt(): the lookup rules on a table built in memory, the list
 * of languages, loading once from the path, the default path, bad and odd tables, and the user
 * copy kept beside the program's configuration file. The table lives in the static XTools::nGUI
 * together with XTools::lang and the path. The fixture therefore deletes and clears them before
 * and after each test. A test either puts a table into nGUI directly or leaves it null, so that
 * the first lookup loads it from the path.
 */
#include "../kernelGui/KernelAccess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/XNode.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <initializer_list>
#include <memory>
#include <utility>

using qel::XNode;
using qel::XTools;
using qel::xt;

namespace {

using Entry = std::initializer_list<std::pair<const char *, QString>>;

// A table "GUI" with one Message per entry, children in the order given.
XNode *makeTable(std::initializer_list<Entry> entries, const QString &rootType = QStringLiteral("GUI"))
{
    // The caller owns the returned root and must delete it or hand it to XTools::nGUI.
    XNode *root = XNode::createRoot(rootType);
    for (const Entry &entry : entries) {
        // Each entry becomes one Message; each pair adds an element named after the language code
        // and holding the pair's text.
        XNode *message = root->createNode(QStringLiteral("Message"));
        for (const auto &child : entry)
            message->createNode(QString::fromLatin1(child.first))->setText(child.second);
    }
    return root;
}

// The program's kind of table: en, de, ru, continuation lines indented by twelve blanks.
XNode *programTable()
{
    // Continuation lines of the multi-line entry start with these twelve blanks, as the lookup
    // rules below expect.
    const QString indent(12, QLatin1Char(' '));
    return makeTable({
        {{"en", "Open"}, {"de", "Öffnen"}, {"ru", "Открыть"}},
        {{"en", "Comma separated Wildcard Patterns\n" + indent + "Like *bitmap*,MyFile*\n" + indent + "[ Alt+p ]"},
            {"de", "Kommagetrennte Muster\n" + indent + "Wie *bitmap*,MyFile*\n" + indent + "[ Alt+p ]"},
            {"ru", "Шаблоны через запятую"}},
        {{"en", "Save"}, {"de", ""}, {"ru", "Сохранить"}},
        {{"en", "Save"}, {"de", "Speichern"}, {"ru", "Сохранить как"}},
        {{"en", "Folded"}, {"de", "A\r\n      B"}, {"ru", "A\n\n   B"}},
        {{"en", "Trailing "}, {"de", "Mit Blank"}, {"ru", "С пробелом"}},
    });
}

// A fixture with a temporary directory; every test starts with no table, English and an empty
// path.
class XToolsLang : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        reset();
    }
    void TearDown() override { reset(); }

    static void reset()
    {
        // XTools holds nGUI as a raw pointer, so the fixture deletes it; leaving it in place would
        // carry one test's table into the next.
        delete XTools::nGUI;
        XTools::nGUI = nullptr;
        XTools::lang = QStringLiteral("en");
        // The empty path stands for the default table, as EmptyPathStandsForTheDefaultTable shows.
        XTools::set_lang_path(QString());
    }

    // Saves the table as a file and makes it the translation-table path.
    QString useTableFile(XNode *table, const QString &name = QStringLiteral("table/lang.xml"))
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(table->saveNodeToXml(file, QString()));
        // The in-memory table is gone after saving, so a lookup must load its own from the file.
        delete table;
        XTools::set_lang_path(file);
        return file;
    }

    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        // A missing file reads as an empty array, so a comparison against it fails instead of
        // crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(XToolsLang, LookupRules)
{
    XTools::nGUI = programTable();
    const QString indent(12, QLatin1Char(' '));
    struct Row
    {
        const char *language;
        QString key;
        QString expected;
    };
    // Keys match exactly, case and blanks included. In a multi-line key, the leading blanks of
    // continuation lines and empty lines are not part of the match. So the key written without the
    // indentation finds the entry, and the answer is folded the same way. A key not found, an
    // empty key or the unknown language "fr" gives back the key itself.
    const Row rows[] = {
        {"de", "Open", "Öffnen"},
        {"ru", "Open", "Открыть"},
        {"en", "Open", "Open"},
        {"de", "open", "open"},                    // case-sensitive
        {"de", " Open", " Open"},                  // no trimming
        {"de", "Trailing", "Trailing"},            // the stored key has a trailing blank
        {"de", "Trailing ", "Mit Blank"},
        {"de", "Not in the table", "Not in the table"},
        {"de", "", ""},
        {"de", "Comma separated Wildcard Patterns\nLike *bitmap*,MyFile*\n[ Alt+p ]",
            "Kommagetrennte Muster\nWie *bitmap*,MyFile*\n[ Alt+p ]"},
        {"en", "Comma separated Wildcard Patterns\nLike *bitmap*,MyFile*\n[ Alt+p ]",
            "Comma separated Wildcard Patterns\nLike *bitmap*,MyFile*\n[ Alt+p ]"},
        // A multi-line key written with the indentation never matches the folded text.
        {"de", "Comma separated Wildcard Patterns\n" + indent + "Like *bitmap*,MyFile*\n" + indent + "[ Alt+p ]",
            "Comma separated Wildcard Patterns\n" + indent + "Like *bitmap*,MyFile*\n" + indent + "[ Alt+p ]"},
        {"de", "Folded", "A\nB"},
        {"ru", "Folded", "A\nB"},
        // The first entry has an empty German text: the second one answers.
        {"de", "Save", "Speichern"},
        {"ru", "Save", "Сохранить"},
        {"fr", "Open", "Open"},
    };
    for (const Row &row : rows) {
        XTools::lang = QString::fromLatin1(row.language);
        EXPECT_EQ(xt(row.key), row.expected) << row.language << " / " << row.key.toStdString();
    }
}

TEST_F(XToolsLang, LanguagesOfTheTable)
{
    XTools::nGUI = programTable();
    // Languages come back sorted and without repeats.
    const std::vector<QString> codes = XTools::get_ar_lang();
    EXPECT_EQ(codes, (std::vector<QString>{"de", "en", "ru"}));

    // An unknown code is refused, and the language stays as it was.
    EXPECT_FALSE(XTools::set_lang(QStringLiteral("fr")));
    EXPECT_EQ(XTools::lang, "en");
    EXPECT_TRUE(XTools::set_lang(QStringLiteral("ru")));
    EXPECT_EQ(XTools::lang, "ru");
    // is_lang_valid also switches to the code it accepts, de here.
    EXPECT_TRUE(XTools::is_lang_valid(QStringLiteral("de")));
    EXPECT_EQ(XTools::lang, "de");

    EXPECT_TRUE(XTools::get_ar_lang_from_node(nullptr).empty());
    // Any element below a Message is a language, in any entry; other root children don't count.
    std::unique_ptr<XNode> odd(makeTable({{{"en", "x"}, {"zz", "y"}}, {{"ab", "z"}}}));
    odd->createNode(QStringLiteral("Other"))->createNode(QStringLiteral("qq"));
    EXPECT_EQ(XTools::get_ar_lang_from_node(odd.get()), (std::vector<QString>{"ab", "en", "zz"}));
}

TEST_F(XToolsLang, TableFromItsPathLoadsOnce)
{
    const QString file = useTableFile(programTable());
    XTools::lang = QStringLiteral("de");
    // The first lookup with nGUI null loads the table from the path.
    EXPECT_EQ(xt(QStringLiteral("Open")), "Öffnen");
    const XNode *loaded = XTools::nGUI;
    ASSERT_NE(loaded, nullptr);

    // Changing the file or the path afterwards changes nothing.
    ASSERT_TRUE(QFile::remove(file));
    XTools::set_lang_path(path(QStringLiteral("elsewhere.xml")));
    kit::LogCapture log;
    EXPECT_EQ(xt(QStringLiteral("Open")), "Öffnen");
    // lang_ini returns the table already loaded, with either argument, instead of reading again.
    EXPECT_EQ(XTools::lang_ini(false), loaded);
    EXPECT_EQ(XTools::lang_ini(true), loaded);
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty()) << log.texts().join(QLatin1Char(10)).toStdString();
}

TEST_F(XToolsLang, EmptyPathStandsForTheDefaultTable)
{
    kit::LogCapture log;
    // No ":/lang/lang.xml" in this program: one ERROR, an empty table, keys come back.
    EXPECT_EQ(xt(QStringLiteral("Open")), "Open");
    EXPECT_EQ(log.count(QStringLiteral("XTools::lang, cannot parse ':/lang/lang.xml'")), 1);
    EXPECT_EQ(XTools::get_lang_path(), "");
    EXPECT_TRUE(XTools::get_ar_lang().empty());
    EXPECT_EQ(XTools::get_lang_path(), ":/lang/lang.xml");
    // There is still one parse error after get_ar_lang, so the failed load is not tried again.
    EXPECT_EQ(log.count(QStringLiteral("cannot parse")), 1);
    // The empty table knows no language, so German is refused.
    EXPECT_FALSE(XTools::set_lang(QStringLiteral("de")));
}

TEST_F(XToolsLang, BadTablesGiveTheKeys)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        const char *errorPart;
    };
    // A 4096-byte buffer of generated bytes that is not XML.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 37) & 0xff);
    QByteArray huge = "<?xml version=\"1.0\"?>\n<GUI>\n";
    // About 20 MiB of elements that are never closed, to check that a large broken file is
    // rejected like a small one.
    while (huge.size() < 20 * 1024 * 1024)
        huge += "<Message><en>Open</en><de>Offen";   // never closed
    const Row rows[] = {
        {"malformed", "<?xml version=\"1.0\"?>\n<GUI><Message><en>Open</en><de>Öffnen</Message>", "cannot parse"},
        {"binary", binary, "cannot parse"},
        {"huge", huge, "cannot parse"},
        {"empty", QByteArray(), "cannot parse"},
    };
    for (const Row &row : rows) {
        // reset() between rows, so each row loads its own file.
        reset();
        XTools::set_lang_path(writeFile(QString::fromLatin1(row.name) + ".xml", row.bytes));
        XTools::lang = QStringLiteral("de");
        kit::LogCapture log;
        EXPECT_EQ(xt(QStringLiteral("Open")), "Open") << row.name;
        // The second lookup must not reload: the error count below stays at 1.
        EXPECT_EQ(xt(QStringLiteral("Open")), "Open") << row.name;
        EXPECT_EQ(log.count(QStringLiteral("XTools::lang, ") + row.errorPart), 1) << row.name;
        // A failed load still leaves an empty table in nGUI, and that table stops further
        // attempts.
        ASSERT_NE(XTools::nGUI, nullptr);
        EXPECT_EQ(XTools::nGUI->countChildren(), 0) << row.name;
    }
}

TEST_F(XToolsLang, OddTablesAreUsedAndReported)
{
    // Root not GUI, an entry without "en", a repeated key: each said once at load.
    useTableFile(makeTable({{{"de", "Ohne Schlüssel"}}, {{"en", "Open"}, {"de", "Öffnen"}},
                               {{"en", "Open"}, {"de", "Aufmachen"}}, {{"en", ""}, {"de", "Leer"}}},
        QStringLiteral("Texts")));
    XTools::lang = QStringLiteral("de");
    kit::LogCapture log;
    // With "Open" repeated, the first entry's text answers, not "Aufmachen".
    EXPECT_EQ(xt(QStringLiteral("Open")), "Öffnen");
    // The entry without "en" is skipped, so its German text is no key and comes back unchanged.
    EXPECT_EQ(xt(QStringLiteral("Ohne Schlüssel")), "Ohne Schlüssel");
    EXPECT_EQ(log.count(QStringLiteral("is 'Texts', not GUI")), 1);
    // The entry lacking "en" and the one with an empty "en" make up the two.
    EXPECT_EQ(log.count(QStringLiteral("2 entries without an English text are skipped")), 1);
    EXPECT_EQ(log.count(QStringLiteral("1 English texts repeat")), 1);
}

class XToolsLangUserCopy : public XToolsLang
{
protected:
    void SetUp() override
    {
        XToolsLang::SetUp();
        // The program root gets a file in config/, and the tests expect lang_ini(true) to use the
        // copy lang.xml in that same directory.
        scope = std::make_unique<ProgramNodeScope>();
        scope->app->root()->setFile(path(QStringLiteral("config/qelvane.xml")));
        copy = path(QStringLiteral("config/lang.xml"));
        // The compiled table at the translation path is the source for writing or replacing the
        // copy.
        compiled = useTableFile(programTable(), QStringLiteral("compiled/lang.xml"));
    }
    void TearDown() override
    {
        // The flag is static in XNode, so it is put back before the next test.
        qel::XNode::atomicWriteFullEmptyTags.store(false);
        scope.reset();
        XToolsLang::TearDown();
    }

    std::unique_ptr<ProgramNodeScope> scope;
    QString copy;
    QString compiled;
};

TEST_F(XToolsLangUserCopy, ValidCopyIsReadAndKeepsItsBytes)
{
    QDir().mkpath(path(QStringLiteral("config")));
    const QByteArray mine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- mine -->\n<GUI>\n"
                            "  <Message><en>Open</en><de>Mein Öffnen</de></Message>\n</GUI>\n";
    writeFile(QStringLiteral("config/lang.xml"), mine);
    XTools::lang = QStringLiteral("de");
    // lang_ini(true) takes the valid user copy in place of the compiled table.
    XNode *table = XTools::lang_ini(true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xt(QStringLiteral("Open")), "Mein Öffnen");
    // Reading leaves the copy byte for byte as written, comment included, and adds no file beside
    // it.
    EXPECT_EQ(bytesOf(copy), mine);
    EXPECT_EQ(QDir(path(QStringLiteral("config"))).entryList(QDir::Files), QStringList{"lang.xml"});
}

TEST_F(XToolsLangUserCopy, MissingCopyIsWrittenFromTheCompiledTable)
{
    for (const bool fullEmptyTags : {false, true}) {
        reset();
        XTools::set_lang_path(compiled);
        QFile::remove(copy);
        // The flag decides how the copy writes an empty element: as an open and a close tag, or as
        // one self-closing tag.
        qel::XNode::atomicWriteFullEmptyTags.store(fullEmptyTags);
        XTools::lang = QStringLiteral("de");
        ASSERT_NE(XTools::lang_ini(true), nullptr);
        EXPECT_EQ(xt(QStringLiteral("Open")), "Öffnen");
        const QByteArray written = bytesOf(copy);
        ASSERT_FALSE(written.isEmpty());
        // The copy is written from the parsed table, so no comment appears in it.
        EXPECT_FALSE(written.contains("<!--"));
        // The first "Save" entry has an empty German text.
        EXPECT_EQ(written.contains("<de></de>"), fullEmptyTags) << written.constData();
        EXPECT_EQ(written.contains("<de/>"), !fullEmptyTags) << written.constData();
    }
}

TEST_F(XToolsLangUserCopy, BrokenCopyIsKeptAsideAndReplaced)
{
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<GUI><Message><en>Open";
    writeFile(QStringLiteral("config/lang.xml"), broken);
    XTools::lang = QStringLiteral("de");
    kit::LogCapture log;
    // The broken copy is renamed, and a new one is written from the compiled table.
    ASSERT_NE(XTools::lang_ini(true), nullptr);
    EXPECT_EQ(xt(QStringLiteral("Open")), "Öffnen");
    const QStringList aside =
        QDir(path(QStringLiteral("config"))).entryList({QStringLiteral("lang.xml.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The name of the file kept aside is lang.xml.broken- followed by eight digits, a dash and six
    // digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^lang\\.xml\\.broken-\\d{8}-\\d{6}$")).match(aside.first()).hasMatch())
        << aside.first().toStdString();
    // The renamed file keeps the broken bytes unchanged.
    EXPECT_EQ(bytesOf(path("config/" + aside.first())), broken);
    EXPECT_TRUE(bytesOf(copy).contains("<de>Öffnen</de>") || bytesOf(copy).contains("Öffnen"));
    EXPECT_TRUE(log.contains(QStringLiteral("is broken, kept as")));
}

TEST_F(XToolsLangUserCopy, NoCompiledTableLeavesTheCopyAlone)
{
    const QByteArray broken = "not xml at all";
    writeFile(QStringLiteral("config/lang.xml"), broken);
    // No compiled table can be read at this path.
    XTools::set_lang_path(path(QStringLiteral("missing/lang.xml")));
    kit::LogCapture log;
    XNode *table = XTools::lang_ini(true);
    ASSERT_NE(table, nullptr);
    // With neither the copy nor the compiled table usable, an empty table is returned.
    EXPECT_EQ(table->countChildren(), 0);
    EXPECT_EQ(xt(QStringLiteral("Open")), "Open");
    // Nothing to put in its place: the copy stays for the next start.
    EXPECT_EQ(bytesOf(copy), broken);
    EXPECT_EQ(QDir(path(QStringLiteral("config"))).entryList(QDir::Files), QStringList{"lang.xml"});
}

} // namespace
