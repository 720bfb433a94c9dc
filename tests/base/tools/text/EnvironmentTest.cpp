/*
 * Tests the environment helpers: reading, writing and testing variables, expanding $(NAME)
 * references from the environment or through a lookup function, and ${NAME} references from a map.
 * It also covers logging a variable map and a few process queries. ScopedVariable sets or removes
 * a real process variable for one test and restores the earlier state on destruction, so variables
 * do not leak between tests. The expansion tables fix the edge cases: unknown or empty variables,
 * unclosed and nested references, and input starting with a space, tab or non-ASCII character.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "qel/Environment.h"
#include "qel/Logger.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// Sets (or with a null value unsets) a variable for the length of a test.
class ScopedVariable
{
public:
    // Saves any current value before changing it so the destructor can restore it; a null value
    // removes the variable.
    ScopedVariable(const char *name, const char *value)
        : m_name(name)
    {
        const char *old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // The caller's pointer is kept, not copied, so the name must outlive the object; the string
    // literals used here do.
    const char *m_name;
    bool m_had = false;
    // The earlier value is copied because the pointer from getenv can become invalid once the
    // variable is set.
    std::string m_old;
};

TEST(Environment, ReadAndWrite)
{
    ScopedVariable quoted("QEL_T_QUOTED", "\"C:\\Program Files\"");
    ScopedVariable onlyQuotes("QEL_T_QUOTES", "\"\"");
    ScopedVariable unset("QEL_T_UNSET", nullptr);
    ScopedVariable flag("QEL_T_FLAG", "True");
    // getEnv strips surrounding double quotes, so a value of just two quotes reads as empty and
    // hasEnv treats it as unset.
    EXPECT_EQ(qel::getEnv("QEL_T_QUOTED"), "C:\\Program Files");
    EXPECT_EQ(qel::getEnv("QEL_T_QUOTES"), "");
    EXPECT_FALSE(qel::hasEnv("QEL_T_QUOTES"));
    EXPECT_EQ(qel::getEnv("QEL_T_UNSET"), "");
    EXPECT_FALSE(qel::hasEnv("QEL_T_UNSET"));
    EXPECT_TRUE(qel::hasEnv("QEL_T_QUOTED"));
    // The loops show isEnv accepts "1", "true", "TRUE" and "True", but rejects "tRUE", "yes", "on"
    // and the empty value.
    EXPECT_TRUE(qel::isEnv("QEL_T_FLAG"));
    for (const char *value : {"true", "1", "TRUE", "True"}) {
        qel::setEnv("QEL_T_FLAG", value);
        EXPECT_TRUE(qel::isEnv("QEL_T_FLAG")) << value;
    }
    for (const char *value : {"tRUE", "yes", "on", ""}) {
        qel::setEnv("QEL_T_FLAG", value);
        EXPECT_FALSE(qel::isEnv("QEL_T_FLAG")) << value;
    }
}

TEST(Environment, NonAsciiValuesReachChildProcesses)
{
    ScopedVariable name("QEL_T_FILE", nullptr);
    // Cyrillic and CJK characters check that setEnv stores the value so that another process reads
    // back the same UTF-8 text.
    const QString file = QString::fromUtf8("/tmp/Отчёт 漢字.txt");
    qel::setEnv("QEL_T_FILE", file);
    EXPECT_EQ(qel::getEnv("QEL_T_FILE"), file);
    EXPECT_EQ(qel::getEnvironmentMap().value("QEL_T_FILE"), file);

    QProcess child;
    // printenv reads the inherited environment directly, not through the qel helpers. The wait is
    // bounded by kHangGuardMs, so a stuck child fails the test instead of blocking it.
    child.start("/usr/bin/printenv", {"QEL_T_FILE"});
    ASSERT_TRUE(child.waitForFinished(kit::kHangGuardMs));
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), file);
}

TEST(Environment, ReplaceEnv)
{
    ScopedVariable home("QEL_T_HOME", "/h");
    ScopedVariable other("QEL_T_OTHER", "$(QEL_T_HOME)");
    ScopedVariable quotes("QEL_T_QQ", "\"\"");
    ScopedVariable unset("QEL_T_NONE", nullptr);
    ScopedVariable cyrillic("QEL_T_RU", "Отчёт");
    struct Row
    {
        const char *in;
        QString want;
    };
    // Input whose first character is a space, tab or non-ASCII is returned unchanged, while
    // non-ASCII later on still allows expansion. A lone '$' stays literal, an unclosed reference
    // drops the rest, and an inserted value is not expanded again.
    const Row rows[] = {
        {"$(QEL_T_HOME)/x", "/h/x"},
        {"$(QEL_T_NONE)/x", "$(QEL_T_NONE)/x"},
        {"$(QEL_T_QQ)/x", "$(QEL_T_QQ)/x"},
        {" $(QEL_T_HOME)", " $(QEL_T_HOME)"},
        {"\t$(QEL_T_HOME)", "\t$(QEL_T_HOME)"},
        {"Ü $(QEL_T_HOME)", QString::fromUtf8("Ü $(QEL_T_HOME)")},
        {"a$b", "a$b"},
        {"cost 5$", "cost 5$"},
        {"$$(QEL_T_HOME)", "$/h"},
        {"x$(QEL_T_HOME", "x"},
        {"x$(", "x"},
        {"$(QEL_T_HOME)$(QEL_T_HOME)", "/h/h"},
        {"[$(QEL_T_OTHER)]", "[$(QEL_T_HOME)]"},
        {"$(QEL_T_NONE$(QEL_T_HOME))", "$(QEL_T_NONE$(QEL_T_HOME))"},
        {"f=$(QEL_T_RU).txt", QString::fromUtf8("f=Отчёт.txt")},
        {"ü=$(QEL_T_RU)", QString::fromUtf8("ü=$(QEL_T_RU)")},
        {"x=\xc3\xbc$(QEL_T_RU)", QString::fromUtf8("x=üОтчёт")},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(qel::replaceEnv(QString::fromUtf8(row.in)), row.want) << row.in;
}

TEST(Environment, ReplaceVariablesThroughLookup)
{
    kit::LogCapture log;
    auto same = [](const QString &name) { return name; };
    auto colours = [](const QString &name) { return name == "BG" ? QStringLiteral("#fff") : name; };
    // The identity lookup returns the name itself, which counts as no match: the reference stays
    // and the "SAME" line is logged. A name starting with '#' removes the reference.
    EXPECT_EQ(qel::replace_variables("a$(X)b", same), "a$(X)b");
    EXPECT_EQ(qel::replace_variables("a$(#X)b", same), "ab");
    EXPECT_EQ(qel::replace_variables("bg: $(BG); fg: $(FG)", colours), "bg: #fff; fg: $(FG)");
    EXPECT_EQ(qel::replace_variables("$(B(G))", colours), "#fff)"); // "(" is left out of names
    EXPECT_EQ(qel::replace_variables("end $", colours), "end $");
    // An unclosed reference cuts off the rest of the text, as in replaceEnv.
    EXPECT_EQ(qel::replace_variables("cut $(BG", colours), "cut ");
    // Without a lookup function the text comes back unchanged.
    EXPECT_EQ(qel::replace_variables("no lookup $(BG)", nullptr), "no lookup $(BG)");
    EXPECT_EQ(qel::replace_variables("", colours), "");
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("::replace_variables, str.isNull() || str.isEmpty()"));
    EXPECT_TRUE(log.contains("str::replace_variables - SAME"));
}

TEST(Environment, ReplaceVariablesFromMap)
{
    const QMap<QString, QString> map{{"K", "v"}, {"Ж", "ж"}};
    // An unknown ${K} stays unless the third argument is true, in which case it is removed.
    EXPECT_EQ(qel::replaceVariables("${K}", {}, false), "${K}");
    EXPECT_EQ(qel::replaceVariables("${K}", {}, true), "");
    EXPECT_EQ(qel::replaceVariables("a${K}b${K}", map, true), "avbv");
    EXPECT_EQ(qel::replaceVariables(QString::fromUtf8("漢${Ж}"), map, false), QString::fromUtf8("漢ж"));
    // A bare $K is left as it is, and an unclosed ${K is dropped.
    EXPECT_EQ(qel::replaceVariables("$K ${K", map, false), "$K ");
}

TEST(Environment, ShowVariablesCutsLongAndMasksSecretValues)
{
    kit::LogCapture log;
    // 81 characters: longer values are cut to 80 and marked " ...", while a value of exactly 80 is
    // shown whole.
    const QString longValue = QString(80, 'a') + "b";
    qel::showVariables({{"LONG", longValue}, {"EXACT", QString(80, 'c')}, {"DB_PASSWORD", "hunter2"},
        {"api_token", "t0k"}, {"SSH_KEY_PATH", "/k"}});
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("map:5 elements"));
    EXPECT_TRUE(log.contains("LONG: '" + QString(80, 'a') + " ...'"));
    EXPECT_TRUE(log.contains("EXACT: '" + QString(80, 'c') + "'"));
    // These three names are printed as *** and their real values never reach the log.
    EXPECT_TRUE(log.contains("DB_PASSWORD: '***'"));
    EXPECT_TRUE(log.contains("api_token: '***'"));
    EXPECT_TRUE(log.contains("SSH_KEY_PATH: '***'"));
    EXPECT_FALSE(log.contains("hunter2"));
}

TEST(Environment, ProcessQueries)
{
    {
        // "On", "1", "TRUE" and "on" count as inside a VM, but "0", "yes" and empty do not, so
        // this flag accepts "on" where isEnv rejects it.
        ScopedVariable vm("QELVM", "On");
        EXPECT_TRUE(qel::is_running_inside_VM());
    }
    for (const char *value : {"1", "TRUE", "on"}) {
        ScopedVariable vm("QELVM", value);
        EXPECT_TRUE(qel::is_running_inside_VM()) << value;
    }
    for (const char *value : {"0", "yes", ""}) {
        ScopedVariable vm("QELVM", value);
        EXPECT_FALSE(qel::is_running_inside_VM()) << value;
    }

    const auto hardware = std::thread::hardware_concurrency();
    // The request is clamped between 1 and the machine's thread count, and that count is itself
    // raised to at least 1.
    EXPECT_EQ(qel::count_hardware_threads(0), 1u);
    EXPECT_EQ(qel::count_hardware_threads(1), 1u);
    EXPECT_EQ(qel::count_hardware_threads(hardware + 100), std::max(1u, hardware));

    char a0[] = "prog", a1[] = "-help", a2[] = "--Help", a3[] = "x";
    char *withHelp[] = {a0, a1, a2};
    char *without[] = {a0, a1, a3};
    // "-help" alone does not count, but "--Help" does; a zero count with null argv gives false.
    EXPECT_TRUE(qel::checkArgsHelp(3, withHelp));
    EXPECT_FALSE(qel::checkArgsHelp(3, without));
    EXPECT_FALSE(qel::checkArgsHelp(0, nullptr));

    EXPECT_FALSE(qel::getOSVersion().isEmpty());
}

TEST(Environment, MainThreadIsTheOneTheLoggerRecorded)
{
    // isMainThread compares against the thread the logger recorded, so this call marks the test
    // thread first; a new thread then reports false.
    qel::Logger::setThreadIDMain();
    EXPECT_TRUE(qel::isMainThread());
    bool onOther = true;
    std::thread other([&onOther] { onOther = qel::isMainThread(); });
    other.join();
    EXPECT_FALSE(onOther);
}

} // namespace
