/*
 * Tests the Linux side of the platform layer: demangling type names, process and executable facts,
 * errno messages, network adapter listing, UTC and local time conversion, and the Qt message
 * filter. XNode and XSymbol are only there so that typeid yields mangled names from the qel
 * namespace.
 */
#include "kit/LogCapture.h"

#include "kit/ChildProcess.h"
#include "qel/AdapterInfos.h"
#include "qel/ConsoleFilterQt.h"
#include "qel/Environment.h"
#include "qel/Platform.h"

#include <QDebug>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <typeinfo>
#include <unistd.h>

namespace qel {
class XNode
{
};
namespace find {
class XSymbol;
}
} // namespace qel

namespace {

TEST(Platform, DeMangle)
{
    struct Row
    {
        const char *name;
        QString want;
    };
    // deMangle strips namespaces, a class or struct keyword, a trailing pointer star and anything
    // up to the last whitespace. A leading star stays, and null gives an empty string.
    const Row rows[] = {
        {typeid(qel::XNode).name(), "XNode"},
        {typeid(qel::XNode *).name(), "XNode"},
        {typeid(qel::find::XSymbol *).name(), "XSymbol"},
        {typeid(int).name(), "int"},
        {"class qel::XNode", "XNode"},
        {"class qel::XNode *", "XNode"},
        {"qel::XNode", "XNode"},
        {"XNode", "XNode"},
        {"*XNode", "*XNode"},
        {"struct a\tb", "b"},
        {nullptr, ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(qel::deMangle(row.name), row.want) << (row.name ? row.name : "null");

    // deMangleFull keeps the namespace and writes the pointer star without a space; text that is
    // not a mangled name comes back unchanged.
    EXPECT_EQ(qel::deMangleFull(typeid(qel::XNode *).name()), "qel::XNode*");
    EXPECT_EQ(qel::deMangleFull("class qel::XNode"), "class qel::XNode");
    EXPECT_EQ(qel::deMangleFull(nullptr), "");
    // Both results are capped at 2047 characters.
    const std::string huge(5000, 'x');
    EXPECT_EQ(qel::deMangle(huge.c_str()).size(), 2047);
    EXPECT_EQ(qel::deMangleFull(huge.c_str()).size(), 2047);
}

TEST(Platform, ProcessFacts)
{
    EXPECT_EQ(qel::getCurrentProcessID(), int(::getpid()));
    const QString exe = QFileInfo("/proc/self/exe").symLinkTarget();
    // true gives the executable file and false its directory.
    EXPECT_EQ(qel::get_exe_path(true), exe);
    EXPECT_EQ(qel::get_exe_path(false), QFileInfo(exe).absolutePath());
    EXPECT_FALSE(qel::getOSVersion().isEmpty());

    // The flag starts clear and stays set after a repeated hide call.
    EXPECT_FALSE(qel::isWindowsConsoleHidden());
    qel::hideWindowsConsole();
    qel::hideWindowsConsole();
    EXPECT_TRUE(qel::isWindowsConsoleHidden());
}

TEST(Platform, LastErrorMessage)
{
    kit::LogCapture log;
    errno = 0;
    // errno 0 gives a fixed text; other values are formatted under the WSAGetLastError label.
    EXPECT_EQ(qel::getLastErrorMessage(), "ERRNO == 0");
    errno = ECONNREFUSED;
    EXPECT_EQ(qel::getLastErrorMessage(), QString("WSAGetLastError:%1").arg(ECONNREFUSED));
    errno = ETIMEDOUT;
    EXPECT_EQ(qel::getLastErrorMessage(), QString("WSAGetLastError:%1").arg(ETIMEDOUT));
    ASSERT_TRUE(log.sync());
    // The two errno values each log one extra line.
    EXPECT_EQ(log.count(" - da timeout ! -"), 1);
    EXPECT_EQ(log.count(" - da timeout X ! -"), 1);
}

TEST(Platform, AdaptersListLoopbackOnce)
{
    qel::AdapterInfos infos;
    const int first = infos.enumAdapters();
    ASSERT_GE(first, 1);
    const int second = infos.enumAdapters();
    // enumAdapters appends rather than replaces, yet loopback appears only once, so the second
    // call adds first - 1 entries.
    EXPECT_EQ(second, 2 * first - 1);
    EXPECT_EQ(std::count(infos.addresses.begin(), infos.addresses.end(), QString("127.0.0.1")), 1);
    EXPECT_EQ(std::count(infos.addresses.begin(), infos.addresses.end(), QString("0.0.0.0")), 0);

    kit::LogCapture log;
    infos.show(2);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains(QString("adapters:%1").arg(second)));
    EXPECT_TRUE(log.contains("adapter 127.0.0.1"));
}

TEST(Platform, UtcConversion)
{
    std::tm tm{};
    ASSERT_TRUE(qel::convertToUTC(1662386587, tm)); // 2022-09-05 14:03:07 UTC
    // tm_year counts from 1900 and tm_mon from 0.
    EXPECT_EQ(tm.tm_year, 122);
    EXPECT_EQ(tm.tm_mon, 8);
    EXPECT_EQ(tm.tm_mday, 5);
    EXPECT_EQ(tm.tm_hour, 14);
    EXPECT_EQ(tm.tm_min, 3);
    EXPECT_EQ(tm.tm_sec, 7);
    EXPECT_EQ(tm.tm_isdst, 0);
    std::tm untouched{};
    untouched.tm_year = 99;
    // A time out of range gives false and leaves the struct as it was.
    EXPECT_FALSE(qel::convertToUTC(INT64_MAX, untouched));
    EXPECT_EQ(untouched.tm_year, 99);
    EXPECT_TRUE(qel::convertToLocalTime(0, tm));
}

TEST(ConsoleFilterQt, DropsFilteredMessages)
{
    // Runs in a child process, so installing the global message handler cannot affect other tests;
    // the child's stderr is collected.
    const kit::ChildResult result = kit::runInChild([] {
        qel::ConsoleFilterQt::install();
        qWarning("plain message");
        // The empty filter string does not drop every message, as the kept line below shows.
        qel::ConsoleFilterQt::setFilters({"noisy", ""});
        qWarning("a noisy message");
        qWarning("%s", "Отчёт kept");
        // A 70000-byte message comes out cut to 65535 characters.
        qWarning("%s", std::string(70000, 'x').c_str());
        return 0;
    });
    ASSERT_EQ(result.exitCode, 0);
    const QStringList lines = QString::fromUtf8(result.err).split('\n');
    EXPECT_TRUE(lines.contains("plain message"));
    // Checks the raw bytes, so no part of the filtered message may appear.
    EXPECT_FALSE(result.err.contains("noisy"));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Отчёт kept")));
    EXPECT_TRUE(lines.contains(QString(65535, 'x')));
}

} // namespace
