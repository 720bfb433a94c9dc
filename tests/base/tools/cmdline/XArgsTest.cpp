/*
 * Exercises qel::XArgs, a key/value record filled from command-line style text or setters and read
 * back through toStringEnv, getString, operator[] and captured log lines. Each table row parses
 * into a fresh object, so no state carries between rows. The log tests read kit::LogCapture texts
 * per level and clear it between the two parses, so each parse is checked alone.
 */
#include "kit/LogCapture.h"

#include "qel/XArgs.h"

#include <gtest/gtest.h>

using qel::XArgs;

namespace {

TEST(XArgs, FromString)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *expected; // toStringEnv
    };
    // Each row's expected text is toStringEnv's space-separated key=value list. A key given
    // without a value shows as NIX, and a second value for one key replaces the first, so '--a 1
    // 2' gives a=2.
    const Row rows[] = {
        {"quoted value keeps blank", "--name \"my value\" --verbose", "name=my value verbose=NIX"},
        {"later value replaces", "--a 1 2", "a=2"},
        {"single quotes keep blanks and quotes", "--a 'x y'", "a='x y'"},
        {"tab inside quotes becomes blank", "--a \"x\ty\"", "a=x y"},
        {"tabs between words", "--a\t1\t--b\t2", "a=1 b=2"},
        {"key only at end", "--a 1 --b", "a=1 b=NIX"},
        {"a lone quote value is emptied", "--a \"", "a="},
        {"empty text", "", ""},
    };
    for (const Row &row : rows) {
        XArgs args;
        args.fromString(row.text);
        EXPECT_EQ(args.toStringEnv(), row.expected) << row.name;
    }
}

TEST(XArgs, BadInputIsLoggedAndTheRestRead)
{
    kit::LogCapture log;
    XArgs args;
    args.setString("kept", "1");
    // The leading 'v0' comes before any key and ends in a setString with an empty key, which is
    // the logged warning. The earlier 'kept' entry must survive this parse.
    args.fromString("v0 --a \"1 2 --b 3");
    // The unclosed quote protects the rest, so it all becomes a's value.
    EXPECT_EQ(args.getString("a"), "1 2 --b 3");
    EXPECT_EQ(args.getString("kept"), "1");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"***", "XArgs::from_String_old, string not closed 'v0 --a \"1 2 --b 3'", "***"}));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING), QStringList({"XRecord::setString, key == ''"}));
    log.clear();

    XArgs lone;
    // A bare '--' logs an error, and its word 'x' meets the same empty-key warning. Parsing still
    // goes on, so '--k v' lands as k=v.
    lone.fromString("-- x --k v");
    EXPECT_EQ(lone.toStringEnv(), "k=v");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR), QStringList({"XArgv::from_String_old, -- without key is not allowed !"}));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING), QStringList({"XRecord::setString, key == ''"}));
}

TEST(XArgs, AccessAndKeyOnly)
{
    XArgs args;
    // An empty record converts to false, and reading an absent key yields an empty string rather
    // than failing.
    EXPECT_FALSE(bool(args));
    EXPECT_EQ(args["absent"], "");
    args.setKeyOnly("k");
    EXPECT_TRUE(bool(args));
    EXPECT_EQ(args["k"], XArgs::KEY_ONLY);
    EXPECT_EQ(args["k"], "NIX");
    // toString gives the class name while realTypeAsString reports the base XRecord, so the two
    // differ.
    EXPECT_EQ(args.toString(), "XArgs");
    EXPECT_EQ(args.realTypeAsString(), "XRecord");

    XArgs copy(args);
    EXPECT_EQ(copy["k"], "NIX");
}

TEST(XArgs, ReplacedEnvironment)
{
    XArgs args;
    args.setString("HOME", "/h");
    args.setString("E", "");
    struct Row
    {
        const char *text;
        const char *expected;
    };
    // Only $(NAME) with a known key is replaced. Unknown names, a '$' not followed by '(', and an
    // unclosed '$(' stay as written. A key set to empty removes the reference, so a$(E)b gives ab.
    // In '$$(HOME)' the first '$' is kept and the second starts the reference.
    const Row rows[] = {
        {"dir=$(HOME)/x", "dir=/h/x"},
        {"$(HOME)$(HOME)", "/h/h"},
        {"$(NOPE)/x", "$(NOPE)/x"},
        {"a$(E)b", "ab"},
        {"cost $5", "cost $5"},
        {"end $", "end $"},
        {"open $(HOME", "open $(HOME"},
        {"$$(HOME)", "$/h"},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(args.replacedEnvironment(row.text), row.expected) << row.text;

    XArgs empty;
    EXPECT_EQ(empty.replacedEnvironment("dir=$(HOME)/x"), "dir=$(HOME)/x");
}

TEST(XArgs, ShowMasksSecrets)
{
    kit::LogCapture log;
    XArgs args;
    args.setString("DB_PASSWORD", "hunter2");
    args.setString("api_token", "abc");
    args.setString("PATH", "/bin");
    // show logs a count line, then one line per key at debug level in byte order, uppercase before
    // lowercase. The values under DB_PASSWORD and api_token are masked, while PATH is shown.
    args.show(0);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG),
        QStringList({"XRecord, 3 attributes", "DB_PASSWORD: '***'", "PATH: '/bin'", "api_token: '***'"}));
}

} // namespace
