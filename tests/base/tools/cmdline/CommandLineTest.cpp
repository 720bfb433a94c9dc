/*
 * Exercises CommandLine, which takes a program name, a command and --key value items from a
 * main-style argument vector, a quoted string or a URL query. The items are read back through
 * typed getters and text forms. A successful parse replaces earlier items, and checkKeys validates
 * them against must-have and optional key lists and expands one-dash short options. Some parses
 * fall back on the running Kernel, so TestKernel builds one from an Args vector, while
 * NoKernel::Scope makes getCMD return null for its lifetime. Logging tests compare the lines a
 * LogCapture collected.
 */
#include "kit/LogCapture.h"
#include "NoKernel.h"

#include "qel/CommandLine.h"
#include "qel/Kernel.h"

#include <QCoreApplication>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using qel::CommandLine;

namespace {

// Minimal Kernel built from an argument vector with no environment; toString names it.
class TestKernel : public qel::Kernel
{
public:
    // argc is a reference because the Kernel may change the count, as it does when it inserts a
    // placeholder.
    TestKernel(int &argc, char **argv, bool placeholder = false)
        : Kernel(argc, argv, nullptr, placeholder)
    {
    }
    QString toString() const override { return QStringLiteral("TestKernel"); }
};

// A null-terminated argument vector that outlives the kernel using it.
struct Args
{
    // Keeps the texts and builds a char* array over them ending in null, the shape main receives;
    // the pointed-to texts must outlive this object.
    explicit Args(std::vector<const char *> list)
        : texts(std::move(list))
    {
        for (const char *t : texts)
            pointers.push_back(const_cast<char *>(t));
        pointers.push_back(nullptr);
        // argc excludes the trailing null.
        argc = int(texts.size());
    }
    char **argv() { return pointers.data(); }
    std::vector<const char *> texts;
    std::vector<char *> pointers;
    int argc;
};

QString itemsText(const CommandLine &cl)
{
    QStringList parts;
    for (const qel::CommandLineItem &item : cl.getItems()) {
        // Every stored item must have a non-empty key; items come out ordered by key, as flag
        // before k in the URL rows shows.
        EXPECT_FALSE(item.key.isEmpty());
        parts.append(item.key + "=" + item.value);
    }
    return parts.join(' ');
}

TEST(CommandLine, FromMain)
{
    struct Row
    {
        const char *name;
        std::vector<const char *> args;
        const char *program;
        const char *command;
        const char *items;
    };
    // A value with no key before it is dropped, a one-dash option and its value are not stored, a
    // repeated key keeps its last value, and $(...) is left as written.
    const Row rows[] = {
        {"keys with and without values", {"prog", "run", "--a", "1", "--b", "--c", "x", "y"}, "prog", "run", "a=1 b= c=x"},
        {"repeated key resets", {"prog", "run", "--a", "1", "--a"}, "prog", "run", "a="},
        {"program only", {"prog"}, "prog", "", ""},
        {"nothing", {}, "", "", ""},
        {"value before any key, one-dash option", {"p", "c", "v", "-o", "x", "--k", "1"}, "p", "c", "k=1"},
        {"lone -- ignored", {"p", "c", "--", "v", "--k"}, "p", "c", "k="},
        {"no placeholder replacement", {"p", "c", "--k", "$(HOME)"}, "p", "c", "k=$(HOME)"},
        {"UTF-8", {"p", "c", "--имя", "файл"}, "p", "c", "имя=файл"},
    };
    for (const Row &row : rows) {
        Args args(row.args);
        CommandLine cl;
        // A stale item shows that fromMain clears earlier items before parsing.
        cl.setString("stale", "1");
        cl.fromMain(args.argc, args.argv());
        EXPECT_EQ(cl.getProgram(), row.program) << row.name;
        EXPECT_EQ(cl.getCommand(), row.command) << row.name;
        // hasCommand is true exactly when the command text is non-empty.
        EXPECT_EQ(cl.hasCommand(), QString(row.command).size() > 0) << row.name;
        EXPECT_EQ(itemsText(cl), row.items) << row.name;
    }
}

TEST(CommandLine, LoneDashesAreReported)
{
    kit::LogCapture log;
    // A bare -- is skipped and logged as an error, both by fromMain and by fromString.
    Args args({"p", "c", "--a", "--", "x"});
    CommandLine cl;
    cl.fromMain(args.argc, args.argv());
    EXPECT_EQ(itemsText(cl), "a=");
    EXPECT_TRUE(cl.fromString("c --b -- y"));
    EXPECT_EQ(itemsText(cl), "b=");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"CommandLine::fromMain, -- without key is ignored", "CommandLine::fromString, -- without key is ignored"}));
}

TEST(CommandLine, FromMainDecodesNonUtf8AsFileName)
{
    // A file name from a Latin-1 system: not valid UTF-8, so the file-name
    // codec reads it and the path opens again.
    QTextCodec *old = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    Args args({"p", "c", "--file", "/tmp/caf\xe9.txt", "--utf8", "caf\xc3\xa9"});
    CommandLine cl;
    cl.fromMain(args.argc, args.argv());
    EXPECT_EQ(QFile::encodeName(cl.getString("file")), QByteArray("/tmp/caf\xe9.txt"));
    EXPECT_EQ(cl.getString("file"), QString::fromUtf8("/tmp/caf\xc3\xa9.txt"));
    EXPECT_EQ(cl.getString("utf8"), QString::fromUtf8("caf\xc3\xa9"));
    // Restore the locale codec so later tests decode as before.
    QTextCodec::setCodecForLocale(old);
}

TEST(CommandLine, HugeArgument)
{
    const std::string big(1 << 20, 'x');
    Args args({"p", "c", "--big", big.c_str()});
    CommandLine cl;
    cl.fromMain(args.argc, args.argv());
    EXPECT_EQ(cl.getString("big").size(), 1 << 20);
    // FORMAT_STR_ITEMS renders '--big ' before the value: 5 characters plus a blank, six extra in
    // all.
    EXPECT_EQ(cl.toString(qel::FORMAT_STR_ITEMS).size(), (1 << 20) + 6);
}

TEST(CommandLine, FromString)
{
    setenv("QEL_CL_TEST", "/data", 1);
    CommandLine cl;
    cl.setProgram("prog");
    // fromString resets the must-have list, as the empty getMustHaveKeys shows, but keeps the
    // program set before it.
    cl.addMustHaveKeys("x");
    // Quoted text becomes one value, and $(NAME) is replaced by that environment variable, also
    // inside quotes.
    EXPECT_TRUE(cl.fromString("run --file \"my file.txt\" --n 5 --dir $(QEL_CL_TEST)/in --flag"));
    EXPECT_EQ(cl.getProgram(), "prog");
    EXPECT_EQ(cl.getCommand(), "run");
    EXPECT_EQ(cl.getString("file"), "my file.txt");
    EXPECT_EQ(cl.getInt("n", 0), 5);
    EXPECT_EQ(cl.getString("dir"), "/data/in");
    EXPECT_TRUE(cl.hasKey("flag"));
    EXPECT_TRUE(cl.getMustHaveKeys().isEmpty());

    EXPECT_TRUE(cl.fromString("run --q \"$(QEL_CL_TEST)\" --e \"\""));
    EXPECT_EQ(cl.getString("q"), "/data");
    // A quoted empty value is stored as empty, so the default 'd' is not used.
    EXPECT_EQ(cl.getString("e", "d"), "");
    // An empty string parses successfully and leaves no command.
    EXPECT_TRUE(cl.fromString(""));
    EXPECT_FALSE(cl.hasCommand());
    unsetenv("QEL_CL_TEST");
}

TEST(CommandLine, FromStringRefusals)
{
    kit::LogCapture log;
    CommandLine cl;
    cl.setString("old", "1");
    EXPECT_FALSE(cl.fromString("run --file \"open"));
    EXPECT_FALSE(cl.hasKey("old")); // cleared before the error
    // A text that starts with an option instead of a command is refused, and so is a leading
    // one-dash option.
    EXPECT_FALSE(cl.fromString("--file x"));
    EXPECT_FALSE(cl.fromString("-v run"));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"CommandLine::from_String_old, cannot parse <<<run --file \"open>>>",
            "CommandLine::from_String_old, cannot parse <<<--file x>>>",
            "CommandLine::from_String_old, cannot parse <<<-v run>>>"}));
}

TEST(CommandLine, FromURL)
{
    struct Row
    {
        const char *name;
        const char *url;
        const char *program;
        const char *command;
        const char *items;
    };
    // The query is split on ; or &: the first part is the program, the second the command, the
    // rest key=value or bare keys. Values are trimmed but keys are not, and quotes keep
    // separators, so ' 1 ' becomes 1 and "a;b" stays whole.
    const Row rows[] = {
        {"semicolons", "qel://start?prog;cmd;k=v;flag", "prog", "cmd", "flag= k=v"},
        {"ampersands stripped too", "qel://start?prog&cmd&k=v&flag", "prog", "cmd", "flag= k=v"},
        {"quoted value keeps separators", "qel://start?p;c;k=\"a;b\";z= 1 ", "p", "c", "k=a;b z=1"},
        {"key not trimmed", "qel://start?p;c; k =v", "p", "c", "k =v"},
    };
    for (const Row &row : rows) {
        CommandLine cl;
        ASSERT_TRUE(cl.fromURL(QString(row.url))) << row.name;
        EXPECT_EQ(cl.getProgram(), row.program) << row.name;
        EXPECT_EQ(cl.getCommand(), row.command) << row.name;
        EXPECT_EQ(itemsText(cl), row.items) << row.name;
    }
}

TEST(CommandLine, FromURLFailures)
{
    kit::LogCapture log;
    CommandLine cl;
    cl.setString("keep", "1");
    // A URL without a query, or an invalid URL, fails and leaves earlier items alone, unlike a
    // failed fromString.
    EXPECT_FALSE(cl.fromURL(QString("qel://start/path")));
    EXPECT_FALSE(cl.fromURL(QUrl()));
    EXPECT_TRUE(cl.hasKey("keep"));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"CommandLine::fromURL, no query ....?....", "CommandLine::fromURL, not valid !"}));
    log.clear();

    // The part read before the unclosed quote, including its separator, is returned as the only
    // element.
    EXPECT_EQ(qel::getKeyValsAsArray("a;\"b"), QStringList({"a;"}));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR), QStringList({"::getKeyValsAsArray, string not closed ! - '\" missing !"}));
    EXPECT_TRUE(qel::getKeyValsAsArray("").isEmpty());
}

TEST(CommandLine, FromURLTakesMissingPartsFromTheKernel)
{
    {
        // Without a kernel the missing parts stay empty.
        NoKernel::Scope none;
        CommandLine cl;
        EXPECT_TRUE(cl.fromURL(QString("qel://x?only")));
        EXPECT_EQ(cl.getProgram(), "only");
        EXPECT_EQ(cl.getCommand(), "");
    }
    Args args({"kprog", "kcmd"});
    // With a kernel, the command the URL lacks is taken from the kernel's command line, while the
    // program given in the query still wins.
    TestKernel kernel(args.argc, args.argv());
    CommandLine cl;
    EXPECT_TRUE(cl.fromURL(QString("qel://x?only")));
    EXPECT_EQ(cl.getProgram(), "only");
    EXPECT_EQ(cl.getCommand(), "kcmd");
}

TEST(CommandLine, CheckKeysWithShortOptions)
{
    Args args({"prog", "run", "-o", "a.txt", "-q", "--number", "7", "-n"});
    TestKernel kernel(args.argc, args.argv());

    CommandLine cl;
    cl.fromMain(args.argc, args.argv());
    // Keys are given as one comma-separated list.
    cl.addMustHaveKeys("open,number");
    // -o fills open; -n (number, no value) replaces the two-dash value; -q matches nothing.
    EXPECT_TRUE(cl.checkKeys());
    EXPECT_EQ(cl.getString("open"), "a.txt");
    EXPECT_EQ(cl.getString("number", "d"), "");

    // With open and output both known, open is not filled, checkKeys fails and open is reported as
    // the first missing key.
    CommandLine ambiguous;
    ambiguous.addMustHaveKeys("open,number");
    ambiguous.addOptionalKeys("output");
    EXPECT_FALSE(ambiguous.checkKeys());
    EXPECT_FALSE(ambiguous.hasKey("open"));
    EXPECT_EQ(ambiguous.getFirstMissingKey(), "open");

    CommandLine help;
    // A help key makes checkKeys return false, although open is still filled.
    help.setString("help", "");
    help.addMustHaveKeys("open");
    EXPECT_FALSE(help.checkKeys());
    EXPECT_TRUE(help.hasKey("open"));
}

TEST(CommandLine, CheckKeysWithoutKernel)
{
    NoKernel::Scope none;
    CommandLine cl;
    cl.addMustHaveKeys("a, b");
    cl.setString("a", "1");
    EXPECT_FALSE(cl.checkKeys()); // " b" with its blank is the key
    EXPECT_EQ(cl.getFirstMissingKey(), " b");
    cl.setString(" b", "");
    EXPECT_TRUE(cl.checkKeys());
}

TEST(CommandLine, TypedGetters)
{
    CommandLine cl;
    cl.setString("neg", "-1");
    cl.setString("big", "9223372036854775808");
    cl.setString("text", "abc");
    cl.setString("empty", "");
    cl.setString("on", "On");
    cl.setString("ON", "ON");
    cl.setString("one", "1");
    cl.setString("quote", "it's $(QEL_NOT_SET_XYZ)");
    // -1 read as unsigned wraps to the largest 64-bit value; text that does not parse gives 0, and
    // the default is used only for absent keys.
    EXPECT_EQ(cl.getULong("neg", 5), 18446744073709551615ull);
    EXPECT_EQ(cl.getULong("big", 5), 0u);
    EXPECT_EQ(cl.getInt("text", 5), 0);
    EXPECT_EQ(cl.getUInt("absent", 5), 5u);
    EXPECT_EQ(cl.getDouble("text", 5), 0.0);
    // isBool is case-sensitive: ON and 1 are true, On and the empty value are false, and an absent
    // key gives the default.
    EXPECT_FALSE(cl.isBool("empty", true));
    EXPECT_FALSE(cl.isBool("on", true));
    EXPECT_TRUE(cl.isBool("ON", false));
    EXPECT_TRUE(cl.isBool("one", false));
    EXPECT_TRUE(cl.isBool("absent", true));
    // getStringExt turns a single quote into a double quote and leaves an unknown $(...) as
    // written.
    EXPECT_EQ(cl.getStringExt("quote"), "it\"s $(QEL_NOT_SET_XYZ)");
    EXPECT_TRUE(cl.isString("quote", "it\"s $(QEL_NOT_SET_XYZ)"));
    EXPECT_EQ(cl.getStringExt("absent", "it's"), "it's");
    // getFile uses its default when the stored value is empty.
    EXPECT_EQ(cl.getFile("text").fileName(), "abc");
    EXPECT_EQ(cl.getFile("empty", QFileInfo("/d")).filePath(), "/d");

    // Setters store text: a char as its signed number (0xE9 is 233, minus 256 gives -23), a double
    // with six significant digits, and a bool as true.
    cl.setChar("c", 'A');
    cl.setChar("h", char(0xE9));
    cl.setDouble("d", 1.0 / 3.0);
    cl.setFloat("f", 2.5f);
    cl.setLONG("l", -9000000000LL);
    cl.setBool("b", true);
    EXPECT_EQ(cl.getString("c"), "65");
    EXPECT_EQ(cl.getString("h"), "-23");
    EXPECT_EQ(cl.getString("d"), "0.333333");
    EXPECT_EQ(cl.getString("f"), "2.5");
    EXPECT_EQ(cl.getString("l"), "-9000000000");
    EXPECT_EQ(cl.getString("b"), "true");
}

TEST(CommandLine, TextForms)
{
    CommandLine cl;
    // Empty program and command render as an empty string rather than blanks.
    EXPECT_EQ(cl.toString(qel::FORMAT_STR_PROGRAM), "");
    EXPECT_EQ(cl.buildCommandLineExample(true), "");
    cl.setProgram("p");
    cl.setCommand("c");
    cl.setString("a", "1");
    cl.setString("b", "");
    EXPECT_EQ(cl.toString(qel::FORMAT_STR_PROGRAM), "p c --a 1 --b");
    EXPECT_EQ(cl.toString(qel::FORMAT_STR_COMMAND), "c --a 1 --b");
    EXPECT_EQ(cl.toString(qel::FORMAT_STR_ITEMS), "--a 1 --b");
    // FORMAT_STR(7) renders like FORMAT_STR_ITEMS.
    EXPECT_EQ(cl.toString(qel::FORMAT_STR(7)), "--a 1 --b");
    // toStringURL gives an empty string here even with program, command and items set.
    EXPECT_EQ(cl.toStringURL(qel::FORMAT_STR_PROGRAM), "");

    CommandLine help;
    help.setCommand("run");
    help.addMustHaveKeys("open,n");
    help.addOptionalKeys("x");
    // Must-have keys appear with a placeholder arg, and optional ones appear in brackets only when
    // the flag is true.
    EXPECT_EQ(help.buildCommandLineExample(true), "run --open arg --n arg [ --x arg ]");
    EXPECT_EQ(help.buildCommandLineExample(false), "run --open arg --n arg");
}

TEST(CommandLine, ShowExampleAndParsedArgs)
{
    kit::LogCapture log;
    CommandLine cl;
    cl.setCommand("run");
    cl.addMustHaveKeys("open");
    // showExample logs the usage, the missing keys and the example, with each description line
    // indented by four, empty lines included.
    EXPECT_EQ(cl.showExample("--open /data", "first\n\nthird"), 6);
    cl.setString("open", "x");
    cl.setString("secret", "s3cret");
    // showParsedArgs indents its body four more than the given level and the items eight more; the
    // value of a key named secret is logged as ***.
    cl.showParsedArgs(2);
    const auto lines = log.lines();
    QStringList texts;
    for (const auto &line : lines)
        texts.append(QString::number(line.indentation) + ":" + line.text);
    EXPECT_EQ(texts,
        QStringList({"0:run --open arg", "0:missing --open", "0:example:", "0:run --open /data", "4:first", "4:", "4:third",
            "2:CommandLine::showParsedArgs", "6:CommandLine - program: ''", "6:CommandLine - command: 'run'",
            "6:CommandLine - mapItems-size:2", "10:open: 'x'", "10:secret: '***'", "2:~CommandLine::showParsedArgs"}));
}

TEST(CommandLine, GetCMDWithoutKernel)
{
    // getCMD returns the application's kernel, or null inside NoKernel::Scope.
    EXPECT_NE(CommandLine::getCMD(), nullptr); // the test main's application object
    NoKernel::Scope none;
    EXPECT_EQ(CommandLine::getCMD(), nullptr);
}

TEST(CommandLine, GetProgramName)
{
    const QString old = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("tool.exe");
    // Only a lowercase .exe suffix is removed.
    EXPECT_EQ(CommandLine::getProgramName(), "tool");
    QCoreApplication::setApplicationName("tool.eXe");
    EXPECT_EQ(CommandLine::getProgramName(), "tool.eXe");
    QCoreApplication::setApplicationName(old);
}

} // namespace
