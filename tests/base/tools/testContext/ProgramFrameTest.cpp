/*
 * Tests three parts of program start-up: help-flag detection over argv, the single console
 * instance and the company name it fixes, and the QelResource search for a source folder whose
 * name ends in "qel". The resource tests build folder trees inside a temporary directory from
 * kit::TempDirTest. For the load test, the current folder is switched there so relative file names
 * resolve against it, and the previous folder is restored at the end.
 */
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/Kernel.h"
#include "qel/QelResource.h"
#include "qel/XProgramConsole.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFrame, CheckHelpLooksAtEveryArgumentInAnyCase)
{
    // The cases show matching ignores case but needs the whole word with two dashes: "--hElp"
    // counts, while "--helper" and the single-dash "-help" do not.
    char prog[] = "prog", cmd[] = "run", help[] = "--hElp", other[] = "--helper", dash[] = "-help";
    char *withHelp[] = {prog, cmd, help};
    // argv[0] is checked too, so an array holding only the flag still reports help.
    char *helpAsProgram[] = {help};
    char *without[] = {prog, other, dash};
    EXPECT_TRUE(qel::Abstract_QEL_Program::checkHelp(3, withHelp));
    EXPECT_TRUE(qel::Abstract_QEL_Program::checkHelp(1, helpAsProgram));
    EXPECT_FALSE(qel::Abstract_QEL_Program::checkHelp(3, without));
}

TEST(ProgramFrame, FirstInstanceKeepsTheFirstCompanyName)
{
    // The instance is process-wide and the second name is ignored, so the expected company name
    // assumes this is the first getInstance call in the run.
    qel::XProgramConsole &first = qel::XProgramConsole::getInstance("firstCompany");
    qel::XProgramConsole &second = qel::XProgramConsole::getInstance("secondCompany");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(qel::Kernel::companyName(), "firstCompany");
}

class QelResourceTest : public kit::TempDirTest
{
};

TEST_F(QelResourceTest, WalkUpFindsTheFirstFolderEndingInQel)
{
    QDir().mkpath(path("src/qel/build/bin"));
    QDir().mkpath(path("myqel/bin"));
    QDir().mkpath(path("plain/bin"));
    // Walking up from src/qel/build/bin passes bin and build and stops at qel; "myqel" also
    // matches, since only the ending of the name counts.
    EXPECT_EQ(qel::QelResource::findQelPathFrom(path("src/qel/build/bin")), QDir(path("src/qel")).absolutePath());
    EXPECT_EQ(qel::QelResource::findQelPathFrom(path("myqel/bin")), QDir(path("myqel")).absolutePath());
    // The walk can go above the temporary folder, so the no-match case is checked only when the
    // temporary path has no "qel" in it.
    if (!QDir(path()).absolutePath().contains("qel")) {
        EXPECT_EQ(qel::QelResource::findQelPathFrom(path("plain/bin")), QString());
    }
}

TEST_F(QelResourceTest, LoadStopsAtZeroReadsLatin1AndReportsMissingFiles)
{
    // The test binary does not live below a folder ending in "qel": paths
    // are then relative to the current folder.
    if (!qel::QelResource::getQelSourcePath().isEmpty())
        GTEST_SKIP() << "build folder lies below a folder ending in qel";
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path()));
    // The bytes are a, b, 0xE9, a zero byte, then more text; the expected result shows reading
    // stops at the zero and each byte becomes one Latin-1 character.
    writeFile("text.txt", QByteArray("ab\xe9", 3) + QByteArray(1, '\0') + "after");
    kit::LogCapture capture;
    EXPECT_EQ(qel::QelResource::load("text.txt"), QString::fromLatin1("ab\xe9"));
    EXPECT_EQ(qel::QelResource::load("missing.txt"), QString());
    EXPECT_EQ(qel::QelResource::loadQelData("missing.txt"), QString());
    ASSERT_TRUE(capture.sync());
    // The logged name is absolute, built from the current folder, which is why the current folder
    // was set to the temporary directory first.
    EXPECT_TRUE(capture.contains("::QelResource::load,  problems reading strFile '" + path("missing.txt") + "'"))
        << capture.texts().join('\n').toStdString();
    EXPECT_TRUE(capture.contains("QelResource::getQelSourceDataPath - 'qel' path not found !"));
    QDir::setCurrent(old);
}

} // namespace
