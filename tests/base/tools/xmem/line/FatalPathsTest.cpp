#include "qel/XLineInfo.h"
#include "qel/XLineReader.h"
#include "qel/XUTF8_Detector.h"

#include <kit/ChildProcess.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fatal handlers pause before the exit: the children wait side by side.
[[maybe_unused]] const bool kLineFatalAhead = kit::runSelfAhead({
    "LineFatal.DetectorWithoutBytes",
    "LineFatal.ReaderWithoutBlock",
    "LineFatal.TextOfRangeWithoutBlock",
    "LineFatal.CharacterCountWithoutBytes"});

// Null required pointers end the process through the null-pointer handler;
// each case runs in a child copy of this executable.
void expectFatal(const char *testName, const std::function<void()> &body, const QByteArray &report)
{
    if (kit::isChild()) {
        body();
        return;
    }
    const kit::ChildResult result = kit::runSelf(QString::fromLatin1(testName));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains(report)) << result.out.constData();
}

TEST(LineFatal, DetectorWithoutBytes)
{
    expectFatal("LineFatal.DetectorWithoutBytes",
        [] {
            qel::XUTF8_Detector d;
            d.analyze(static_cast<const char *>(nullptr), 10);
        },
        "nullptr:pBuf == NULL");
}

TEST(LineFatal, ReaderWithoutBlock)
{
    expectFatal("LineFatal.ReaderWithoutBlock",
        [] {
            qel::XLineReader reader;
            reader.setMemory(nullptr, 100);
        },
        "nullptr:mem == NULL");
}

TEST(LineFatal, TextOfRangeWithoutBlock)
{
    expectFatal("LineFatal.TextOfRangeWithoutBlock",
        [] {
            qel::XLineReader reader;
            reader.midString(0, 4);
        },
        "nullptr:memory == NULL");
}

TEST(LineFatal, CharacterCountWithoutBytes)
{
    expectFatal("LineFatal.CharacterCountWithoutBytes",
        [] { qel::XLineInfo::get_UTF8_Chars_CountFromBytes(static_cast<const char *>(nullptr), 3); },
        "nullptr:pMem == NULL");
}

} // namespace
