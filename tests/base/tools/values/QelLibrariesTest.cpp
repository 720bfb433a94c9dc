/*
 * Checks QelLibraries, a registry from numeric ids to library names, and the texts of QelVersion.
 * Padded names are as wide as the longest name known at the first look-up, and a shorter name ends
 * in '*'. An unknown id prints as UN-KN: followed by the id as a signed number, in a text kept per
 * thread. Cases that change the registry or end the process run in kit::runInChild, which reports
 * the exit code and the output.
 */
#include "PrintQString.h"

#include "kit/ChildProcess.h"

#include "qel/QelLibraries.h"
#include "qel/QelVersion.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <thread>
#include <string>

namespace {

using qel::QelLibraries;

// The padded names are fixed by the first look-up of a process, so each case
// runs in a fresh child.
TEST(QelLibraries, PaddedNamesAndUnknownIds)
{
    const kit::ChildResult r = kit::runInChild([] {
        // TOOLS is registered before the first look-up, so it joins the padded set. VISTRA sets
        // the width to 6, and TOOLS becomes TOOLS*.
        QelLibraries::addLib(2070, "TOOLS");
        if (std::strcmp(QelLibraries::libNameByIdent(100), "BASE *") != 0)
            return 1;
        if (std::strcmp(QelLibraries::libNameByIdent(200), "VISTRA") != 0)
            return 2;
        if (std::strcmp(QelLibraries::libNameByIdent(1000), "PROG *") != 0)
            return 3;
        if (std::strcmp(QelLibraries::libNameByIdent(2070), "TOOLS*") != 0)
            return 4;
        if (std::strcmp(QelLibraries::libNameByIdent(4711), "UN-KN:4711") != 0)
            return 5;
        if (QelLibraries::mapLibNamesPadded.contains(4711))
            return 6;
        // Added after the first look-up: known by name, but not padded.
        QelLibraries::addLib(3000, "LATE");
        if (std::strcmp(QelLibraries::libNameByIdent(3000), "UN-KN:3000") != 0)
            return 7;
        // 0xFFFFFFFF is printed as a signed 32-bit value, hence -1.
        if (std::strcmp(QelLibraries::libNameByIdent(0xFFFFFFFFu), "UN-KN:-1") != 0)
            return 8;
        // The hook reaches the registry.
        if (std::strcmp(qel::QelVersion::getQelLibName(200), "VISTRA") != 0)
            return 9;
        return 0;
    });
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
}

TEST(QelLibraries, ReplacingAndLengthLimit)
{
    const kit::ChildResult r = kit::runInChild([] {
        QelLibraries::addLib(200, "VIEW");
        // 129 bytes is over the 128-byte limit, so that name is refused with a message; exactly
        // 128 bytes is accepted.
        QelLibraries::addLib(300, std::string(129, 'n').c_str());
        QelLibraries::addLib(301, std::string(128, 'm').c_str());
        if (QelLibraries::mapLibNames.value(200) != "VIEW")
            return 1;
        if (QelLibraries::mapLibNames.contains(300))
            return 2;
        if (QelLibraries::mapLibNames.value(301).size() != 128)
            return 3;
        // The 128-byte name widens every padded name, so the name for id 100 is padded to 128
        // characters.
        return std::strlen(QelLibraries::libNameByIdent(100)) == 128 ? 0 : 4;
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("QelLibraries::addLib 'VIEW' already present !")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("QelLibraries::addLib, libName.length() > 128 bytes !")) << r.out.toStdString();
}

TEST(QelLibraries, UnknownIdTextIsPerThread)
{
    const char *mine = QelLibraries::libNameByIdent(5001);
    std::string other;
    // The other thread's look-up writes its own text, and mine still holds 5001.
    std::thread([&] { other = QelLibraries::libNameByIdent(5002); }).join();
    EXPECT_STREQ(mine, "UN-KN:5001"); // not overwritten by the other thread
    EXPECT_EQ(other, "UN-KN:5002");
}

TEST(QelVersion, Texts)
{
    EXPECT_EQ(qel::QelVersion::getVersion(), "1.40.09");
    EXPECT_DOUBLE_EQ(qel::QelVersion::getVersionNumber(), 1.4009);
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [ 0-9]\\d \\d{4}$").match(qel::QelVersion::getTimestamp_Date()).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(qel::QelVersion::getTimestamp_Time()).hasMatch());
    EXPECT_EQ(qel::QelVersion::all(), "qel 1.40.09 " + qel::QelVersion::getTimestamp_Date() + " " +
                                          qel::QelVersion::getTimestamp_Time());

    // getVersion appends the suffix but all does not. The suffix is cleared afterwards so later
    // cases see the plain number.
    qel::QelVersion::versionSuffix = "-rc1";
    EXPECT_EQ(qel::QelVersion::getVersion(), "1.40.09-rc1");
    EXPECT_FALSE(qel::QelVersion::all().contains("rc1"));
    qel::QelVersion::versionSuffix.clear();
}

TEST(QelLibrariesDeathTest, NullNameIsFatal)
{
    const kit::ChildResult r = kit::runInChild([] {
        QelLibraries::addLib(7, nullptr);
        return 0;
    });
    // A null name ends the child with exit code 1 after it prints libName == NULL.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("libName == NULL")) << r.out.toStdString();
}

} // namespace
