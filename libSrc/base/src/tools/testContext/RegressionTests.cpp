/*
 * Runs a list of regression tests, read from a file of command lines or chosen by a filter over
 * the registered test contexts. Each RegTest pairs a context with its command line and keeps its
 * last result, which is NOT_RUN_YET until it runs. runTests loads each line into the shared
 * kernel, can switch the log level for that one test, runs it and logs a timed OK or error line;
 * showResults and allOK then sum up the results. execRegressionTests ties this together: it sets
 * up the console logger, loads the tests, applies the file's RegTestConfig, runs them and returns
 * an exit code.
 */
#include "qel/RegressionTests.h"

#include "qel/AppenderConsole.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/KernelTerminal.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTestFramework.h"
#include "qel/QelTime.h"
#include "qel/SigbusGuard.h"
#include "qel/StringTools.h"
#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/XFileMapper.h"
#include "qel/XLineReader.h"
#include "qel/xformat.h"

#include <QFileInfo>

namespace qel {

namespace {

// The longest line the reader accepts; fromFile skips longer lines.
constexpr std::uint64_t maxLineLength = 65536;

QString stars() { return QString(68, QLatin1Char('*')); }
QString tildes() { return QString(69, QLatin1Char('~')); }

// The first word of a command line: the context's key.
QString commandOf(const QString &line)
{
    // A parse failure gives an empty command, which addTest refuses.
    CommandLine parsed;
    if (!parsed.fromString(line))
        return QString();
    return parsed.getCommand();
}

} // namespace

// --- RegTest --------------------------------------------------------------------

void RegTest::logLine(std::uint32_t level, const QString &text)
{
    // Nothing is created or logged while the logger is not running.
    if (!Logger::isRunning())
        return;
    LogMessageString *msg = new (std::nothrow) LogMessageString(text);
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    // setFlagWord stores the word whole, so these lines carry the fixed upper bits 0x3E80000
    // rather than LOG_LIBRARY_BASE; getLibraryID gives 0x3E8 for them.
    msg->setFlagWord(level | 0x3E80000u);
    msg->setSpace(0);
    Logger::logPreparedMessage(msg);
}

int RegTest::exec(unsigned number, Kernel &kernel)
{
    // Without a context, -1 is returned and result is left unchanged.
    if (!context) {
        logLine(LOG_LEVEL_ERROR, QStringLiteral("RegTest::exec, testContext == nullptr"));
        return -1;
    }
    logTest("TEST '$'", kernel.getCommand());
    const std::uint64_t start = getMicroseconds();
    // The result is stored so that toString, showResults and allOK can see it.
    result = context->exec(kernel);
    const std::uint64_t end = getMicroseconds();
    const QString seconds = formatMicrosecond_as_Sec(end > start ? end - start : 0);
    if (result == 0)
        logLine(LOG_LEVEL_INFO,
                xformat("TEST [$] '$', in $ sec, OK", formatFillZero(3, number), kernel.getCommand(), seconds));
    else
        logLine(LOG_LEVEL_ERROR, xformat("TEST [$] '$' Error:$ => '$', in $ sec", formatFillZero(3, number),
                                         kernel.getCommand(), result, exitQelErrorCodeToString(result), seconds));
    return result;
}

QString RegTest::toString() const
{
    if (!context)
        return QStringLiteral("RegTest, testContext == nullptr");
    // A test that has not run shows NOT_RUN_YET instead of a number.
    if (result == NOT_RUN_YET)
        return context->key() + QLatin1String(", NOT_RUN_YET");
    return context->key() + xformat(", result:$", result);
}

// --- RegTestConfig ----------------------------------------------------------------

bool RegTestConfig::fromString(const QString &text)
{
    CommandLine parsed;
    // The parse result is ignored: missing keys fall back to false and 3, and the method always
    // returns true.
    parsed.fromString(text);
    resetLogLineNumber = parsed.getBool(QStringLiteral("resetLogLineNumber"), false);
    logLevel = parsed.getUInt(QStringLiteral("logLevel"), 3);
    return true;
}

// --- RegressionTests ----------------------------------------------------------------

RegressionTests::~RegressionTests() = default;

bool RegressionTests::addTest(const QString &line)
{
    // A line is kept only if its first word names a registered context. getTestContext returns a
    // reference even for an unknown key, so the context's own validity is tested too. The whole
    // line is stored and is parsed into the kernel again at run time.
    const QString command = commandOf(line);
    TestContext &context = TestContextAdder::getTestContext(command);
    if (command.isEmpty() || !context) {
        logError("RegressionTests::addTest, test <$> not found", command);
        return false;
    }
    tests.emplace_back(&context, line);
    return true;
}

bool RegressionTests::fromFile(const QString &path)
{
    XFileMapper mapper(path, nullptr);
    if (!mapper.mapReadOnly()) {
        logError("RegressionTests::fromFile, problems with '$'", path);
        return false;
    }
    // An empty file maps to no memory: it holds no tests.
    const char *memory = mapper.mem();
    if (memory == nullptr || mapper.length() == 0)
        return true;
    XLineReader reader;
    if (!reader.setMemory(&mapper, maxLineLength)) {
        logError("RegressionTests::fromFile, problems with '$'", path);
        return false;
    }
    const std::uint64_t length = mapper.length();
    bool skipping = false;
    std::uint64_t number = 0;
    for (const char *raw = reader.nextLine(); raw; raw = reader.nextLine()) {
        // A line longer than the reader's buffer comes in pieces; it is no
        // test line, and all of its pieces are skipped.
        const std::uint64_t pos = reader.posMemory();
        // The byte before the reader's position shows whether this line ended with a newline. The
        // read is wrapped in SigbusGuard, so a fault on the mapped file stops the loop; at the end
        // of memory no byte is read and the line counts as complete.
        char before = '\n';
        if (pos < length && !SigbusGuard::run([&] { before = memory[pos - 1]; }))
            break;
        const bool complete = before == '\n';
        // skipping carries over between pieces: the first incomplete piece logs once, later pieces
        // stay silent, and the piece that ends in a newline closes the long line and counts it.
        const bool wasSkipping = skipping;
        skipping = !complete;
        if (wasSkipping || !complete) {
            if (!wasSkipping)
                logError("RegressionTests::fromFile, line $ of '$' is longer than $ bytes, skipped", number + 1, path,
                         maxLineLength - 1);
            if (complete)
                ++number;
            continue;
        }
        ++number;
        const QString line = QString::fromUtf8(raw);
        // Any line containing '#' anywhere is treated as a comment; empty lines are skipped as
        // well.
        if (line.contains(QLatin1Char('#')) || line.isEmpty())
            continue;
        // A line starting with "exit" ends reading, and any later lines are ignored.
        if (line.startsWith(QLatin1String("exit")))
            break;
        if (line.contains(QLatin1String("RegTestConfig"))) {
            configuration.fromString(line);
            continue;
        }
        // addTest logs an unknown test itself, and reading goes on.
        addTest(line);
    }
    // A reader fault fails the load even if tests were already added.
    if (reader.faulted()) {
        logError("RegressionTests::fromFile, problems with '$'", path);
        return false;
    }
    return true;
}

bool RegressionTests::fromFilter(const QString &filter)
{
    const std::vector<TestContext *> selected = TestContextAdder::getTestsByFilter(filter);
    for (TestContext *context : selected)
        tests.emplace_back(context, context->key());
    // False when the filter matches nothing.
    return !selected.empty();
}

int RegressionTests::runTests(Kernel &kernel)
{
    logInfo("$", stars());
    unsigned number = 0;
    for (RegTest &test : tests) {
        ++number;
        if (configuration.resetLogLineNumber)
            Logger::resetLogMessageCounter();
        // Each line is parsed into the shared kernel before its test runs. A parse failure stops
        // the whole run with 1, and the remaining tests stay NOT_RUN_YET.
        if (!kernel.fromString(test.line)) {
            logError("problems with '$'", test.line);
            return 1;
        }
        // A logLevel on the test's own line is mapped through mapToLogLevelFlags for that test
        // only and restored afterwards.
        const bool ownLevel = kernel.hasKey(QStringLiteral("logLevel"));
        if (ownLevel) {
            Logger::saveLogLevel();
            Logger::setLogLevel(mapToLogLevelFlags(int(kernel.getUInt(QStringLiteral("logLevel"), 3))));
        }
        // The test's result is not checked here; runTests returns 0 even when tests fail, so the
        // caller also checks allOK.
        test.exec(number, kernel);
        if (ownLevel)
            Logger::restoreLogLevel();
        logTest("");
    }
    if (configuration.resetLogLineNumber)
        Logger::resetLogMessageCounter();
    return 0;
}

void RegressionTests::show(unsigned indentation) const
{
    detail::logAt(LOG_LEVEL_INFO, indentation, "RegressionTests: [$]", tests.size());
    for (const RegTest &test : tests)
        detail::logAt(LOG_LEVEL_INFO, indentation + 4, "$", test.toString());
}

void RegressionTests::showResults(unsigned indentation) const
{
    std::size_t notRun = 0;
    std::size_t ok = 0;
    std::size_t failed = 0;
    for (const RegTest &test : tests) {
        if (test.result == RegTest::NOT_RUN_YET)
            ++notRun;
        else if (test.result == 0)
            ++ok;
        else
            ++failed;
    }
    auto info = [&](const QString &text) { detail::logAt(LOG_LEVEL_INFO, indentation, "$", text); };
    // "All OK" is chosen when ok equals the count, so an empty list also reports all tests OK.
    if (ok == tests.size()) {
        info(stars());
        info(xformat("*** RegressionTests: All $ tests are OK", tests.size()));
        info(stars());
    } else if (notRun == 0) {
        info(tildes());
        info(xformat("~~~ RegressionTests: Total Tests:$, $ are OK, $ Failed", tests.size(), ok, failed));
        info(tildes());
    } else {
        info(tildes());
        info(xformat("~~~ RegressionTests: Total Tests:$,  $ are OK, $ Failed, $ did not run", tests.size(), ok,
                     failed, notRun));
        info(tildes());
    }
}

bool RegressionTests::allOK() const
{
    // Any non-zero result fails the check; an empty list passes.
    for (const RegTest &test : tests)
        if (test.result != 0)
            return false;
    return true;
}

int RegressionTests::execRegressionTests(int argc, char **argv, char **envp)
{
    KernelTerminal kernel(argc, argv, envp, false);
    // argv[1] is the target: a file path or, if no such file exists, a filter. Without it the
    // helper exit code is returned.
    if (argc < 2)
        return EXIT_QEL_MAIN_HELPER;
    // Environment references in the target are replaced before it is used.
    const QString target = replaceEnv(QString::fromLocal8Bit(argv[1]));

    QelTestFramework framework(kernel);
    Logger::atomicFlagDeleteMessage.store(true);
    framework.addLogAppender(new AppenderConsole(true));
    // The logLevel option, with 3 as the default, picks the simple level for the start-up logger.
    if (!framework.iniSimple(kernel.getUInt(QStringLiteral("logLevel"), 3))) {
        Logger::printToCout("RegressionTests::execRegressionTests, cannot initalize test framework");
        return EXIT_QEL_GENERAL_FAILURE;
    }

    RegressionTests regression;
    if (fileExists(target)) {
        if (!regression.fromFile(target)) {
            logError("RegressionTests::execRegressionTests, problems loading <$>", target);
            Logger::quit();
            return EXIT_QEL_GENERAL_FAILURE;
        }
        // After a file loads, RELPATH is set to the directory of that file.
        setEnv(QStringLiteral("RELPATH"), getDirPath(QFileInfo(target).absoluteFilePath()));
    } else if (!regression.fromFilter(target)) {
        logError("RegressionTests::execRegressionTests, no tests found with filter  <$>", target);
        Logger::quit();
        return EXIT_QEL_GENERAL_FAILURE;
    }

    Logger::prepareForRegressionTests(regression.config().resetLogLineNumber);
    // A logLevel given on the command line wins over the file's RegTestConfig.
    if (!kernel.hasKey(QStringLiteral("logLevel")))
        Logger::setLogLevelSimple(int(regression.config().logLevel));
    logInfo("RegressionTests, <<<$>>>", ensureNativePath(QFileInfo(target).absoluteFilePath()));
    logInfo("RegressionTests::execRegressionTests, run $ tests now...", regression.size());

    const std::uint64_t start = getMicroseconds();
    const int runResult = regression.runTests(kernel);
    regression.showResults(0);
    const std::uint64_t end = getMicroseconds();
    logInfo("RegressionTests::execRegressionTests, run $ tests within $ sec", regression.size(),
            formatMicrosecond_as_Sec(end > start ? end - start : 0));
    Logger::quit();
    // Success needs both a completed run and every test result at 0.
    return runResult == 0 && regression.allOK() ? EXIT_QEL_OK : EXIT_QEL_GENERAL_FAILURE;
}

} // namespace qel
