/*
 * Specifies qel::XRecord, a map from string keys to string values. It covers key order and typed
 * getters and setters built on the virtual setString and getString. It also covers the text forms
 * of numbers and bools, name and flag helpers, copy and move, text renderings, and logged contents
 * with masking and base64 decoding. Both parsers behind fromString are tested as well.
 * CountingRecord overrides the two virtuals only to count how often typed access reaches them.
 */
#include "kit/LogCapture.h"

#include "qel/XRecord.h"

#include "kit/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>

using qel::XRecord;

namespace {

// A subclass that counts the virtual accesses, to show that typed access goes
// through setString/getString/hasAttribute.
class CountingRecord : public XRecord
{
public:
    void setString(const QString &key, const QString &value) override
    {
        ++sets;
        XRecord::setString(key, value);
    }
    QString getString(const QString &key, const QString &defaultValue = QString()) const override
    {
        ++gets;
        return XRecord::getString(key, defaultValue);
    }
    int sets = 0;
    mutable int gets = 0;
};

// Keys order by UTF-16 code unit, so "B" comes before "a" and "b". Setting an existing key
// replaces its value, and removing an absent key leaves the keys as they were.
TEST(XRecord, KeysSortByCodeUnit)
{
    XRecord r;
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.firstKey(), QString());
    r.setString("b", "1");
    r.setString("B", "2");
    r.setString("a", "3");
    r.setString("b", "4"); // replaces
    EXPECT_EQ(r.keys(), QStringList({"B", "a", "b"}));
    EXPECT_EQ(r.firstKey(), "B");
    EXPECT_EQ(r.countAttributes(), 3u);
    EXPECT_EQ(r.getString("b"), "4");
    EXPECT_TRUE(r.isString("b", "4"));
    EXPECT_FALSE(r.isString("b", "4 "));
    EXPECT_FALSE(r.isString("zz", ""));
    r.removeAttrib("B");
    r.removeAttrib("nothing");
    EXPECT_EQ(r.keys(), QStringList({"a", "b"}));
    r.clear();
    EXPECT_FALSE(r.hasAttributes());
}

TEST(XRecord, TypedValues)
{
    XRecord r;
    r.setInt("n", -5);
    // Integers are stored as decimal text. Reading "-5" as unsigned wraps to 2^32 - 5 =
    // 4294967291, and "70000" as a short keeps the low 16 bits, 70000 - 65536 = 4464. The unsigned
    // 64-bit getter instead rejects "-1" and returns its default.
    EXPECT_EQ(r.getString("n"), "-5");
    EXPECT_EQ(r.getUInt("n", 7), 4294967291u);
    EXPECT_EQ(r.getLong("n", 7), -5);
    r.setString("big", "70000");
    EXPECT_EQ(r.getShort("big", 1), 4464);
    r.setString("neg", "-1");
    EXPECT_EQ(r.getUInt("neg", 0), 4294967295u);
    EXPECT_EQ(r.getULong("neg", 9), 9u); // unsigned conversion refuses a sign
    r.setULong("u", std::numeric_limits<quint64>::max());
    EXPECT_EQ(r.getString("u"), "18446744073709551615");
    EXPECT_EQ(r.getULong("u", 0), std::numeric_limits<quint64>::max());
    r.setLong("l", std::numeric_limits<qint64>::min());
    EXPECT_EQ(r.getLong("l", 0), std::numeric_limits<qint64>::min());
    r.setShort("s", -32768);
    EXPECT_EQ(r.getShort("s", 0), -32768);

    // Text such as "12abc" makes the integer getters return the default, while the floating
    // getters return 0.0. An absent key gives the default for each type tried.
    r.setString("bad", "12abc");
    EXPECT_EQ(r.getInt("bad", 42), 42);
    EXPECT_EQ(r.getLong("bad", 42), 42);
    EXPECT_EQ(r.getDouble("bad", 42.0), 0.0);
    EXPECT_EQ(r.getFloat("bad", 42.0f), 0.0f);
    EXPECT_EQ(r.getDouble("absent", 42.0), 42.0);
    EXPECT_EQ(r.getInt("absent", -3), -3);
    EXPECT_EQ(r.getShort("absent", -3), -3);
    EXPECT_EQ(r.getUInt("absent", 3), 3u);
}

TEST(XRecord, DoublesUseFixedSixDecimals)
{
    struct Row
    {
        double value;
        const char *text;
    };
    const Row rows[] = {
        {2.5, "2.500000"}, {-0.125, "-0.125000"}, {0.0, "0.000000"}, {1.0 / 3.0, "0.333333"}, {123456789.0, "123456789.000000"},
    };
    XRecord r;
    for (const Row &row : rows) {
        // setDouble writes fixed notation with six decimals, so 1/3 rounds to 0.333333 and large
        // values print every integer digit.
        r.setDouble("d", row.value);
        EXPECT_EQ(r.getString("d"), row.text) << row.text;
    }
    r.setFloat("f", 0.5f);
    EXPECT_EQ(r.getString("f"), "0.500000");
    EXPECT_EQ(r.getFloat("f", 9.0f), 0.5f);

    r.setDouble("huge", 1e300);
    const QString huge = r.getString("huge");
    // What the C library's "%f" prints for 1e300: every digit of the double.
    EXPECT_EQ(huge, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160.000000");
    EXPECT_EQ(r.getDouble("huge", 0), 1e300);
}

TEST(XRecord, DoubleTextIgnoresTheProcessLocale)
{
    // Qt applications take LC_NUMERIC from the environment; the stored text
    // must not follow it, or a record saved in Germany cannot be read back.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // If the German locale is missing, the test stops before anything changed. Otherwise the old
    // locale is restored before any later assertion can end the test.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        << "no German locale: scripts/install-deps.sh makes de_DE.UTF-8";
    const std::string point = std::localeconv()->decimal_point;
    XRecord r;
    r.setDouble("d", 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(point, ",") << "the German locale writes a decimal comma";
    EXPECT_EQ(r.getString("d"), "2.500000");
}

TEST(XRecord, BoolSpellings)
{
    struct Row
    {
        const char *text;
        bool expected;
    };
    const Row rows[] = {
        {"true", true}, {"ON", true}, {"True", true}, {"on", true}, {"3", true}, {"+7", true},
        {"yes", false}, {"0", false}, {"-2", false}, {"", false}, {"false", false}, {"1.5", false},
    };
    XRecord r;
    for (const Row &row : rows) {
        r.setString("b", row.text);
        // Passing the opposite of the expected value as the default proves the result comes from
        // the text. "true" and "on" count regardless of case, and so do positive integers such as
        // 3 and +7. "yes", zero, negatives, "1.5" and the empty string are false.
        EXPECT_EQ(r.getBool("b", !row.expected), row.expected) << "'" << row.text << "'";
    }
    EXPECT_TRUE(r.getBool("absent", true));
    EXPECT_FALSE(r.getBool("absent", false));
    r.setBool("t", true);
    r.setBool("f", false);
    EXPECT_EQ(r.getString("t"), "true");
    EXPECT_EQ(r.getString("f"), "false");
}

TEST(XRecord, NameAndFlags)
{
    XRecord r;
    EXPECT_FALSE(r.hasName());
    // setName("") stores the attribute, yet hasName and isName("") treat an empty name as none,
    // and isName compares case-sensitively.
    r.setName("");
    EXPECT_TRUE(r.hasAttribute("name"));
    EXPECT_FALSE(r.hasName());
    EXPECT_EQ(r.getName(), QString());
    EXPECT_FALSE(r.isName(""));
    r.setName("main");
    EXPECT_TRUE(r.isName("main"));
    EXPECT_FALSE(r.isName("Main"));

    EXPECT_FALSE(r.hasEnabledFlag());
    // With no flag stored, isEnabled and isVisible return the default passed in. setVisible stores
    // the text "true".
    EXPECT_TRUE(r.isEnabled(true));
    r.setEnabled(false);
    EXPECT_TRUE(r.hasEnabledFlag());
    EXPECT_FALSE(r.isEnabled(true));
    EXPECT_FALSE(r.hasVisibleFlag());
    r.setVisible(true);
    EXPECT_TRUE(r.isVisible(false));
    EXPECT_EQ(r.getString("visible"), "true");
}

TEST(XRecord, EmptyKeyRefusedWithWarning)
{
    kit::LogCapture log;
    XRecord r;
    // setInt goes through setString, so both refusals log the same setString warning and nothing
    // is stored.
    r.setString("", "x");
    r.setInt("", 1);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING),
        QStringList({"XRecord::setString, key == ''", "XRecord::setString, key == ''"}));
}

TEST(XRecord, TypedAccessGoesThroughTheVirtuals)
{
    CountingRecord r;
    r.setInt("a", 1);
    r.setDouble("b", 1);
    r.setEnabled(true);
    // setInt, setDouble and setEnabled each reach setString once, and getInt, getBool and
    // getDouble each reach getString once.
    EXPECT_EQ(r.sets, 3);
    (void)r.getInt("a", 0);
    (void)r.getBool("enabled", false);
    (void)r.getDouble("b", 0);
    EXPECT_EQ(r.gets, 3);
}

TEST(XRecord, GetSetStringAndExistingFile)
{
    XRecord r;
    // getSetString stores the default when the key is missing and afterwards returns the stored
    // value, ignoring a new default.
    EXPECT_EQ(r.getSetString("k", "d"), "d");
    EXPECT_EQ(r.getString("k"), "d");
    EXPECT_EQ(r.getSetString("k", "other"), "d");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file name uses Cyrillic letters. getExistingFile returns the value only for the existing
    // file. A folder, an empty value, a missing path and an absent key all give the default.
    const QString file = dir.path() + "/файл.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    r.setString("file", file);
    r.setString("dir", dir.path());
    r.setString("empty", "");
    r.setString("missing", dir.path() + "/nope");
    EXPECT_EQ(r.getExistingFile("file", "def"), file);
    EXPECT_EQ(r.getExistingFile("dir", "def"), "def");
    EXPECT_EQ(r.getExistingFile("empty", "def"), "def");
    EXPECT_EQ(r.getExistingFile("missing", "def"), "def");
    EXPECT_EQ(r.getExistingFile("absent", "def"), "def");
}

TEST(XRecord, CopyAttributesTo)
{
    XRecord source;
    source.setString("a", "1");
    source.setName("");
    XRecord target;
    target.setString("old", "x");
    // copyAttributesTo replaces the target's attributes rather than merging ("old" is gone) and
    // leaves out an empty name. An empty source empties the target.
    source.copyAttributesTo(&target);
    EXPECT_EQ(target.keys(), QStringList({"a"}));

    source.setName("n");
    source.copyAttributesTo(&target);
    EXPECT_EQ(target.keys(), QStringList({"a", "name"}));
    EXPECT_EQ(target.getName(), "n");

    XRecord empty;
    empty.copyAttributesTo(&target);
    EXPECT_TRUE(target.isEmpty());

    // The target's own setString is bypassed.
    CountingRecord counting;
    // Attributes are written straight into the target, so its overridden setString never runs, yet
    // both attributes arrive.
    source.copyAttributesTo(&counting);
    EXPECT_EQ(counting.sets, 0);
    EXPECT_EQ(counting.countAttributes(), 2u);
}

TEST(XRecord, CopyAttributesToNullIsFatal)
{
    // The threadsafe style re-executes the test binary for the death test. Copying to nullptr must
    // end that process with exit code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto nullTarget = [] {
        XRecord r;
        r.copyAttributesTo(nullptr);
    };
    EXPECT_EXIT(nullTarget(), ::testing::ExitedWithCode(1), "");
}

TEST(XRecord, CopyAndMove)
{
    XRecord a;
    a.setString("k", "v");
    XRecord b(a);
    b.setString("k", "w");
    EXPECT_EQ(a.getString("k"), "v");
    // A moved-from record is empty, after move construction and after move assignment alike, and a
    // copy stays independent of its source.
    XRecord c(std::move(b));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(c.getString("k"), "w");
    XRecord d;
    d = std::move(c);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(d.getString("k"), "w");
    d = a;
    EXPECT_EQ(d.getString("k"), "v");
}

TEST(XRecord, TextForms)
{
    XRecord r;
    // The renderings list keys in sorted order. toStringCmd writes "--key value" without quoting
    // blanks, toStringEnv joins key=value pairs with one blank, and toString adds the attribute
    // count before the braces.
    EXPECT_EQ(r.toStringAttributes(), "");
    EXPECT_EQ(r.toStringCmd(), "");
    EXPECT_EQ(r.toStringEnv(), "");
    EXPECT_EQ(r.toString(), ", attributes:0, {}");
    r.setString("a", "1");
    EXPECT_EQ(r.toStringCmd(), "--a 1");
    r.setString("b", "x y");
    EXPECT_EQ(r.toStringAttributes(), "a: '1', b: 'x y'");
    EXPECT_EQ(r.toStringCmd(), "--a 1 --b x y");
    EXPECT_EQ(r.toStringEnv(), "a=1 b=x y");
    EXPECT_EQ(r.toString(), ", attributes:2, {a: '1', b: 'x y'}");
    EXPECT_EQ(r.realTypeAsString(), "XRecord");
    EXPECT_EQ(qel::AbstractXRecord::kvAsString("a", "1"), "a: '1'");
}

TEST(XRecord, ShowContentsDecodesBase64Keys)
{
    kit::LogCapture log;
    XRecord r;
    r.setString("data64", QString::fromLatin1(QByteArray("hello").toBase64()));
    r.setString("plain", "v$");
    r.setString("Password", "hunter2");
    r.setString("token64", QString::fromLatin1(QByteArray("s3cret").toBase64()));
    // Each call logs a header and one line per attribute, giving 5 lines per call and 10 in all.
    // Attribute lines sit 4 deeper than the header (2 becomes 6). "data64" appears decoded while
    // "Password" and "token64" are masked, and the second call's formatter already receives the
    // masked value.
    r.showContents(2, qel::LOG_LEVEL_INFO);
    r.showContents(0, qel::LOG_LEVEL_TEST,
        [](const QString &k, const QString &v) { return k + "=" + v; });
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].text, "XRecord, 4 attributes");
    EXPECT_EQ(lines[0].indentation, 2u);
    EXPECT_EQ(lines[0].level, qel::LOG_LEVEL_INFO);
    EXPECT_EQ(lines[1].text, "Password: '***'");
    EXPECT_EQ(lines[2].text, "data64: 'hello'");
    EXPECT_EQ(lines[2].indentation, 6u);
    EXPECT_EQ(lines[3].text, "plain: 'v$'");
    EXPECT_EQ(lines[4].text, "token64: '***'");
    EXPECT_EQ(lines[6].text, "Password=***");
    EXPECT_EQ(lines[8].text, "plain=v$");
    EXPECT_EQ(lines[8].level, qel::LOG_LEVEL_TEST);
}

TEST(XRecord, ClassicForm)
{
    kit::LogCapture log;
    XRecord r;
    // The classic form reads key="value" pairs and allows blanks around '='. Trailing blanks after
    // the last pair cost one warning but keep all three pairs and the blanks inside the value.
    r.fromString("a=\"1\" b=\"\" c = \"x y\"");
    EXPECT_EQ(r.keys(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(r.getString("a"), "1");
    EXPECT_EQ(r.getString("b"), "");
    EXPECT_EQ(r.getString("c"), "x y");
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_WARNING).isEmpty());

    XRecord blank;
    blank.fromString("a=\"1\" b=\"\" c=\" x y \"   ");
    EXPECT_EQ(blank.countAttributes(), 3u);
    EXPECT_EQ(blank.getString("c"), " x y ");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING), QStringList({"qel::parseAttributesClassic, key, toks_Sub.size() == 0"}));
    log.clear();

    XRecord noQuotes;
    // Unquoted values yield nothing and no warning. A first word without '=' becomes a key and
    // "other" is not read. A second quoted value keeps the first pair and warns. An unclosed quote
    // silently drops its pair, and keys set before fromString survive.
    noQuotes.fromString("a=1");
    EXPECT_TRUE(noQuotes.isEmpty());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_WARNING).isEmpty());

    XRecord firstWord;
    firstWord.fromString("key other=\"v\"");
    EXPECT_EQ(firstWord.keys(), QStringList({"key"}));

    XRecord twoValues; // a second value where a key is expected
    twoValues.fromString("a=\"1\"\"2\" b=\"3\"");
    EXPECT_EQ(twoValues.keys(), QStringList({"a"}));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING), QStringList({"qel::parseAttributesClassic, '\"' expected,1"}));
    log.clear();

    XRecord pendingDropped;
    pendingDropped.fromString("a=\"1\" b=\"open");
    EXPECT_EQ(pendingDropped.keys(), QStringList({"a"}));
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_WARNING).isEmpty());

    XRecord keep; // not cleared first
    keep.setString("z", "0");
    keep.fromString("a=\"1\"");
    EXPECT_EQ(keep.keys(), QStringList({"a", "z"}));
}

TEST(XRecord, SemicolonForm)
{
    struct Row
    {
        const char *name;
        const char *text;
        bool split;
        const char *expected; // toStringEnv of the result
    };
    const Row rows[] = {
        {"key=value", "type=text; charset = utf-8", false, "charset=utf-8 type=text"},
        {"quoted value trimmed", "a=\" x y \";b=2", false, "a=x y b=2"},
        {"lines split", "a=1\nb=2", true, "a=1 b=2"},
        {"lines not split: two '=' stop", "a=1\nb=2", false, ""},
        {"carriage returns", "a=1\r\nb=2\r\n", true, "a=1 b=2"},
        {"empty value stops", "a=1;b=;c=3", false, "a=1"},
        {"empty quotes stop", "a=1;b=\"\";c=3", false, "a=1"},
        {"two '=' stop", "a=1;b=2=3;c=3", false, "a=1"},
        {"empty entries skipped", ";;a=1;;  ;", false, "a=1"},
        {"three pieces skipped", "a=\"1\"x\"2\";b=2", false, "b=2"},
        {"key with blank stops", "a b=\"1\";c=3", false, ""},
    };
    // Each row parses into a fresh record, and the third argument splits lines before parsing.
    // Quoted values are trimmed. An empty value, empty quotes, a second '=' or a blank in a key
    // ends parsing and keeps the entries before it. Empty entries and three-piece quoted entries
    // are skipped.
    for (const Row &row : rows) {
        XRecord r;
        r.fromString(row.text, true, row.split);
        EXPECT_EQ(r.toStringEnv(), row.expected) << row.name;
    }
}

TEST(XRecord, FromEnvironmentKeepsOtherKeys)
{
    setenv("QEL_RECORD_TEST", "v1", 1);
    XRecord r;
    r.setString("QEL_RECORD_TEST", "old");
    r.setString("x_not_in_env_", "1");
    // fromEnvironment overwrites keys found in the environment and leaves all other keys in place.
    r.fromEnvironment();
    EXPECT_EQ(r.getString("QEL_RECORD_TEST"), "v1");
    EXPECT_EQ(r.getString("x_not_in_env_"), "1");
    unsetenv("QEL_RECORD_TEST");
}

TEST(XRecord, ResetChangesNothing)
{
    kit::LogCapture log;
    XRecord r;
    r.setString("a", "1");
    // reset only logs its debug line, and the attributes stay.
    r.reset();
    EXPECT_EQ(r.getString("a"), "1");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG), QStringList({"XRecord::reset"}));
}

} // namespace
