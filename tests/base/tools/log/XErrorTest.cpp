/*
 * Checks XError, the error-code map behind its texts, the exit-code texts and the fatal handlers.
 * XError keeps either a system errno or a framework error in one flag word. A framework error sets
 * bit 0x8000 and carries its code in the upper 16 bits, and errAsString looks that code up in
 * XErrorMap. iniLibrary fills the map once, and the map iterates in rising key order. The fatal
 * handlers end the process, so each such test runs in a child started with runSelf, and the parent
 * matches the child's output.
 */
#include "qel/AppenderConsole.h"
#include "qel/ExitCodes.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XErrorMap.h"
#include "qel/XLibBase.h"

#include <kit/ChildProcess.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace qel;

class XErrorTest : public ::testing::Test
{
protected:
    // Registers the framework's error texts before each test so errAsString can find them. A
    // repeated call adds nothing, as ErrorMapRegistersOnceInOrder checks.
    void SetUp() override { XLibBase::iniLibrary(0, nullptr, nullptr); }
};

TEST_F(XErrorTest, FrameworkCodes)
{
    struct Row
    {
        // The XError setter under test, invoked through (error.*row.set)().
        void (XError::*set)();
        std::uint16_t code;
        bool eof, timeout, truncate;
        QString text;
    };
    const Row rows[] = {
        {&XError::setQelEOF, 160, true, false, false, "qel,eof"},
        {&XError::setQelErrorTimeout, 110, false, true, false, "qel,timeout"},
        {&XError::setQelTruncate, 150, false, false, true, "qel,truncate"},
    };
    for (const Row &row : rows) {
        XError error;
        EXPECT_TRUE(error.isOK());
        (error.*row.set)();
        EXPECT_TRUE(error.isError());
        EXPECT_FALSE(error.isOK());
        EXPECT_EQ(error.getErrno(), 0x8000);
        EXPECT_EQ(error.getQelError(), row.code);
        EXPECT_TRUE(error.isQelError());
        EXPECT_TRUE(error.isQelError(row.code));
        EXPECT_EQ(error.isQelEOF(), row.eof);
        EXPECT_EQ(error.isQelTimeout(), row.timeout);
        EXPECT_EQ(error.isQelTruncate(), row.truncate);
        EXPECT_FALSE(error.isQelNumberTooBig());
        EXPECT_EQ(error.errAsString(), row.text);
        // For example, setQelEOF stores 0x8000 | (160 << 16) = 0xA08000.
        EXPECT_EQ(error.bitFlags().flags(), 0x8000u | (std::uint32_t(row.code) << 16));
        error.clearError();
        EXPECT_TRUE(error.isOK());
        EXPECT_EQ(error.errAsString(), "NO-ERROR,errno==0");
    }
}

TEST_F(XErrorTest, SystemErrorDescribesTheStoredNumber)
{
    XError error;
    error.setErrno(ENOENT);
    // errno is changed after setErrno to show that errAsString describes the stored ENOENT, not
    // the current errno.
    errno = EACCES;
    EXPECT_TRUE(error.isError());
    EXPECT_FALSE(error.isQelError());
    EXPECT_EQ(error.getQelError(), 0);
    EXPECT_EQ(error.getErrno(), ENOENT);
    EXPECT_EQ(error.errAsString(), QString::fromLocal8Bit(std::strerror(ENOENT)) + ", errno:2");

    // setErrno replaces a framework error whole.
    error.setQelEOF();
    error.setErrno(EIO);
    // No 0x8000 bit and no code bits remain, only EIO's own value.
    EXPECT_EQ(error.bitFlags().flags(), std::uint32_t(EIO));

    XError copy(error);
    EXPECT_EQ(copy.getErrno(), EIO);
    XError assigned;
    assigned = error;
    EXPECT_EQ(assigned.getErrno(), EIO);
}

TEST_F(XErrorTest, UnregisteredAndEmptyFrameworkCodes)
{
    XError error;
    error.setQelError(999);
    EXPECT_EQ(error.errAsString(), "QEL_ERROR_* {999} NOT DEFINED");
    // set_flags_quiet leaves bit 0x8000 set with no code. isQelError then reports false while
    // isError stays true, and the text shows code 0.
    error.bitFlags().set_flags_quiet(0x8000);
    EXPECT_FALSE(error.isQelError());
    EXPECT_TRUE(error.isError());
    EXPECT_EQ(error.errAsString(), "QEL-ERROR-0");
}

TEST_F(XErrorTest, ErrorMapRegistersOnceInOrder)
{
    // Runs in a child process, so the keys added below stay out of this process's map. The child's
    // output is captured for the check that follows.
    const kit::ChildResult result = kit::runInChild([] {
        const std::uint64_t before = XErrorMap::size();
        XLibBase::iniLibrary(0, nullptr, nullptr);
        if (XErrorMap::size() != before)
            return 1;
        // Adding an existing key prints one warning line and keeps the first text, while a new key
        // is stored.
        XErrorMap::addError(160, "other");
        XErrorMap::addError(4711, "mine");
        return XErrorMap::getError(160) == "qel,eof" && XErrorMap::getError(4711) == "mine" ? 0 : 2;
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "XErrorMap::addError, key already present, key:160\n");

    const std::pair<std::uint32_t, QString> rows[] = {
        {100, "qel,cannot read resource"}, {110, "qel,timeout"}, {120, "qel,buffer empty"},
        {130, "qel,object not initialized"}, {140, "qel,index out of range"}, {150, "qel,truncate"},
        {160, "qel,eof"}, {170, "qel,number too big"}, {171, "QEL_ERROR_* {171} NOT DEFINED"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(XErrorMap::getError(row.first), row.second);
        // Of these keys, only 171 has no entry in the map.
        EXPECT_EQ(XErrorMap::containsError(row.first), row.first != 171);
    }
    std::uint32_t previous = 0;
    // The map iterates in strictly rising key order.
    for (const auto &entry : XErrorMap::mapErr()) {
        EXPECT_GT(entry.first, previous);
        previous = entry.first;
    }
}

TEST(ExitCodes, Texts)
{
    const std::pair<int, QString> rows[] = {
        {0, "everything OK"}, {1, "general failure"}, {2, "configuration problem"}, {3, "mathematical problem"},
        {4, "file not found"}, {5, "io problem"}, {6, "argument problem (missing, range, ... ?)"},
        {7, "xml problem"}, {8, "quit gui directly (debug mode)"}, {9, "parsing problem"},
        {10, "checksum problem"}, {30, "main helper problem"}, {20, "unknown errorcode"}, {11, "unknown errorcode"},
        {-1, "unknown errorcode"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(exitQelErrorCodeToString(row.first), row.second) << row.first;
}

// --- fatal paths: each child ends itself; the parent checks what it printed.

// The fatal handlers pause before the exit: the children wait side by side.
[[maybe_unused]] const bool kFatalHandlersAhead = kit::runSelfAhead({
    "FatalHandlers.NullPointer",
    "FatalHandlers.Assertion",
    "FatalHandlers.NullMessageGivenToTheLogger",
    "FatalHandlers.ExitAppCountsDownAndStopsTheLogger"});

// QEL_CHECK_NULL reports the expression text "missing == NULL", this file and this line.
void failNullCheck(const char *missing) { QEL_CHECK_NULL(missing); }
// The line of the check above, compared with the LINE: entry of the report.
constexpr int NULL_CHECK_LINE = __LINE__ - 1;
void failAssertion(int value) { QEL_ASSERT(value == 3); }
constexpr int ASSERT_LINE = __LINE__ - 1;

TEST(FatalHandlers, NullPointer)
{
    if (kit::isChild()) {
        Logger *logger = Logger::getLogger();
        // Static, so the appender outlives this block while the handler ends the process.
        static AppenderConsole console;
        logger->addAppender(&console);
        logger->startLogger();
        logInfo("running");
        failNullCheck(nullptr);
        return;
    }
    const kit::ChildResult result = kit::runSelf("FatalHandlers.NullPointer");
    EXPECT_EQ(result.exitCode, 1);
    const QByteArray expected = "nullptr:missing == NULL\n" __FILE__ "\nLINE:" + QByteArray::number(NULL_CHECK_LINE)
        + "\nprogram will exit in 5 sec\n";
    EXPECT_TRUE(result.out.endsWith(expected)) << result.out.constData();
    EXPECT_TRUE(result.out.contains("] running\n")) << "the logger wrote its queue before the report";
}

TEST(FatalHandlers, Assertion)
{
    if (kit::isChild()) {
        failAssertion(2);
        return;
    }
    const kit::ChildResult result = kit::runSelf("FatalHandlers.Assertion");
    EXPECT_EQ(result.exitCode, 1);
    const QByteArray expected = "bool expression failure:\n" __FILE__ "\nLINE:" + QByteArray::number(ASSERT_LINE)
        + "\nprogram will exit in 5 sec\nprogram exit !\n";
    EXPECT_TRUE(result.out.endsWith(expected)) << result.out.constData();
}

TEST(FatalHandlers, NullMessageGivenToTheLogger)
{
    if (kit::isChild()) {
        Logger::log(nullptr, LOG_LEVEL_ERROR, 0);
        return;
    }
    const kit::ChildResult result = kit::runSelf("FatalHandlers.NullMessageGivenToTheLogger");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:msg == NULL\n")) << result.out.constData();
    // The report names the logger's own source file, where the null message is caught.
    EXPECT_TRUE(result.out.contains("Logger.cpp\nLINE:"));
}

TEST(FatalHandlers, ExitAppCountsDownAndStopsTheLogger)
{
    if (kit::isChild()) {
        Logger *logger = Logger::getLogger();
        static AppenderConsole console(false);
        logger->addAppender(&console);
        logger->startLogger();
        // exitApp does not return here. The 2 sets the countdown printed below, and the exit code
        // is still 1.
        exitApp(QStringLiteral("giving up"), 2);
    }
    const kit::ChildResult result = kit::runSelf("FatalHandlers.ExitAppCountsDownAndStopsTheLogger");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("giving up\nprogram end 2 sec\nprogram end 1 sec\n")) << result.out.constData();
}

} // namespace
