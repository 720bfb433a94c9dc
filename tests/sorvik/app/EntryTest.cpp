/*
 * Checks the program's entry helpers without starting the program: the version string and build
 * banner, the environment variables set at start with and without the develop switch, the handling
 * of TZ, and the formatting of Qt log messages into lines.
 */
#include "app/Main.h"
#include "app/Version.h"

#include "kit/PrintQString.h"
#include "qel/Environment.h"
#include "qel/Platform.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Entry, VersionAndBanner)
{
    EXPECT_EQ(sorvik::getVersion(), QStringLiteral("1.00.14"));
    EXPECT_EQ(sorvik::strBuildDate.size(), 11) << "the form \"Sep 11 2022\"";
    EXPECT_EQ(sorvik::strBuildTime.size(), 8) << "the form \"16:38:11\"";
    EXPECT_EQ(sorvik::versionBanner(),
        QStringLiteral("Sorvik 1.00.14 - build at %1 / %2").arg(sorvik::strBuildDate, sorvik::strBuildTime));
}

TEST(Entry, EnvironmentVariables)
{
    // With the develop switch cleared, set_env_variables overwrites QT_PLUGIN_PATH with the
    // plugins folder beside the executable.
    qunsetenv("QEL_WINDOWS_DEVELOP");
    sorvik::main::set_env_variables();
    EXPECT_EQ(qel::getEnv(QStringLiteral("SORVIK_VERSION")), QStringLiteral("1.00.14"));
    EXPECT_EQ(qel::getEnv(QStringLiteral("BUILD_DATE")), sorvik::strBuildDate);
    EXPECT_EQ(qel::getEnv(QStringLiteral("BUILD_TIME")), sorvik::strBuildTime);
    EXPECT_EQ(qel::getEnv(QStringLiteral("OS")), QStringLiteral("LINUX"));
    EXPECT_EQ(qel::getEnv(QStringLiteral("QT_PLUGIN_PATH")), qel::get_exe_path(false) + QStringLiteral("/plugins"));

    // With the develop switch the inherited plug-in path stays.
    qputenv("QT_PLUGIN_PATH", "/opt/plugins");
    qputenv("QEL_WINDOWS_DEVELOP", "1");
    sorvik::main::set_env_variables();
    EXPECT_EQ(qel::getEnv(QStringLiteral("QT_PLUGIN_PATH")), QStringLiteral("/opt/plugins"));
    qunsetenv("QEL_WINDOWS_DEVELOP");
    qunsetenv("QT_PLUGIN_PATH");
}

TEST(Entry, TheTimeZoneIsNamedOnceAndAnInheritedOneStays)
{
    // The inherited TZ is remembered here and restored at the end, and tzset reloads it so later
    // tests in this process use the original zone again.
    const QByteArray before = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    sorvik::main::keep_time_zone();
    // With TZ unset, keep_time_zone names the local zone file; a TZ already set is left as it is.
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    qputenv("TZ", "Europe/Vienna");
    sorvik::main::keep_time_zone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Vienna"));
    if (had)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
    ::tzset();
}

TEST(Entry, QtMessageLines)
{
    const QMessageLogContext context("a", 7, "f", "default");
    EXPECT_EQ(sorvik::main::messageLine(QtWarningMsg, context, QStringLiteral("x")), QByteArray("Warning: x (a:7, f)\n"));
    EXPECT_EQ(sorvik::main::messageLine(QtDebugMsg, context, QStringLiteral("y")), QByteArray("Debug: y (a:7, f)\n"));
    EXPECT_EQ(sorvik::main::messageLine(QtCriticalMsg, context, QStringLiteral("z")),
        QByteArray("Critical: z (a:7, f)\n"));
    EXPECT_EQ(sorvik::main::messageLine(QtInfoMsg, context, QStringLiteral("i")), QByteArray("Info: i (a:7, f)\n"));
    EXPECT_EQ(sorvik::main::messageLine(QtFatalMsg, context, QStringLiteral("%s%n")),
        QByteArray("Fatal: %s%n (a:7, f)\n"))
        << "the message is never a format";
    const QMessageLogContext empty;
    EXPECT_EQ(sorvik::main::messageLine(QtWarningMsg, empty, QStringLiteral("x")), QByteArray("Warning: x (:0, )\n"));
    // An unknown message type yields an empty line instead of a line with no level name.
    EXPECT_TRUE(sorvik::main::messageLine(static_cast<QtMsgType>(7), context, QStringLiteral("x")).isEmpty());
}
