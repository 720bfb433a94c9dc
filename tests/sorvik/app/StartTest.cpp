// The program's start, run as child processes: the probe is the program with
// a hand that answers its dialogs (helpers/SorvikProbe.cc); each test has its
// own data folder, so its configuration and single-instance key are its own.
#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XType_App.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/WaitWhileMoving.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What a finished probe run leaves behind; exitCode comes straight from QProcess, so it means
// nothing when crashed is true, and out holds standard output and error merged.
struct ProbeRun
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
};

// Gives each test a fresh temporary data folder in m_data, and SetUp fails the test when that
// folder could not be made.
class StartTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_data.isValid()); }

    // Builds the probe's environment from the test's own: XDG_DATA_HOME points at data so that
    // configuration, single-instance key and stores land there, the offscreen platform needs no
    // display, and the testing and child markers are removed. Each extra "NAME=value" is split at
    // its first '=', so a value may itself hold '='; a pair without '=' gets -1 from indexOf and
    // becomes the whole text as both name and value.
    QProcessEnvironment env(const QString &data, const QStringList &extra) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_DATA_HOME"), data);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("qelShowState"), QStringLiteral("2"));
        e.remove(QStringLiteral("QELTESTING"));
        e.remove(QStringLiteral("KIT_CHILD"));
        for (const QString &pair : extra) {
            const int eq = pair.indexOf(QLatin1Char('='));
            e.insert(pair.left(eq), pair.mid(eq + 1));
        }
        return e;
    }

    // An empty data means the fixture's folder. A failed start records a fatal failure but only
    // returns from this helper, so the caller goes on with a process that never started.
    void start(QProcess &p, const QStringList &extra, const QStringList &args = QStringList(),
        const QString &data = QString()) const
    {
        p.setProcessEnvironment(env(data.isEmpty() ? m_data.path() : data, extra));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SORVIK_PROBE), args);
        ASSERT_TRUE(p.waitForStarted(kit::kHangGuardMs));
    }

    // Lets the probe run for as long as it keeps writing and kills it once finishWhileWriting
    // gives up, so a killed probe reports crashed; the output is read only after that.
    static ProbeRun finish(QProcess &p)
    {
        ProbeRun r;
        // A start that restarts itself takes over a minute under
        // AddressSanitizer on two loaded cores: only a probe that stops
        // logging fails.
        if (!kit::finishWhileWriting(p)) {
            p.kill();
            p.waitForFinished(kit::kHangGuardMs);
        }
        r.out = QString::fromLocal8Bit(p.readAll());
        r.crashed = p.exitStatus() != QProcess::NormalExit;
        r.exitCode = p.exitCode();
        return r;
    }

    ProbeRun probe(const QStringList &extra, const QStringList &args = QStringList(), const QString &data = QString()) const
    {
        QProcess p;
        start(p, extra, args, data);
        return finish(p);
    }

    // Waits until the probe says its main window shows, while it logs.
    static bool waitShown(QProcess &p, QString &out)
    {
        // The first lambda is the wait's end test, reading new output at each look; the second is
        // its progress count, the length of everything read so far. The wait ends on the shown
        // line, on the probe's exit, or once the output stops growing.
        kit::waitWhileMoving(
            [&]() {
                out += QString::fromLocal8Bit(p.readAll());
                return out.contains(QStringLiteral("PROBE:shown")) || p.state() == QProcess::NotRunning;
            },
            [&]() { return out.size(); });
        // A last read catches output that came between the final look and the end of the wait, so
        // a probe that printed the line just before it exited still counts as shown.
        out += QString::fromLocal8Bit(p.readAll());
        return out.contains(QStringLiteral("PROBE:shown"));
    }

    QString configPath(const QString &data = QString()) const
    {
        // The configuration file lies under qelvane/sorvik_probe in the data folder; an empty data
        // means the fixture's own folder.
        return (data.isEmpty() ? m_data.path() : data) + QStringLiteral("/qelvane/sorvik_probe/sorvik_probe-config.xml");
    }

    QByteArray config(const QString &data = QString()) const
    {
        QFile f(configPath(data));
        // A missing or unreadable file gives an empty array, which the tests check with isEmpty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool writeConfig(const QByteArray &xml) const
    {
        QFile f(configPath());
        // Truncates before writing so that a shorter text leaves no tail of the old file; true
        // only when every byte was written.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml) == xml.size();
    }

    // A first start answered with "OK + save" in English: the configuration exists.
    void firstStart(const QString &data = QString()) const
    {
        // The answer's number picks the language by its place: in these tests 0 stores English, 1
        // German and 2 Russian.
        const ProbeRun r = probe({"PROBE_ANSWER=save:0", "PROBE_CLOSE_MS=200"}, QStringList(), data);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    }

    QTemporaryDir m_data;
};

} // namespace

// The first run answers and saves Russian; the second gives no answer, so it can end only if the
// saved flag keeps the dialog away.
TEST_F(StartTest, OkSaveInRussianIsKeptAndTheDialogDoesNotComeAgain)
{
    const ProbeRun r = probe({"PROBE_ANSWER=save:2", "PROBE_CLOSE_MS=200"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("sLang:OK_SAVE, return:ru"))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sorvik 1.00.14 - build at "))) << "the banner is a header line";
    EXPECT_TRUE(r.out.contains(QStringLiteral("PROBE:shown")));
    const QByteArray xml = config();
    EXPECT_TRUE(xml.contains("lang=\"ru\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("flagSeeIniMessage=\"false\""));
    // The quit wrote the record, every key of it, though nothing changed it.
    EXPECT_TRUE(xml.contains("<Config ")) << xml.constData();
    EXPECT_TRUE(xml.contains("countThreads=\""));
    EXPECT_TRUE(xml.contains("<TextFiles ext=\""));

    // No answer is given now: a dialog would never end.
    const ProbeRun again = probe({"PROBE_CLOSE_MS=200"});
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.out);
    EXPECT_FALSE(again.out.contains(QStringLiteral("sLang:"))) << qPrintable(again.out);
}

// Each row runs in a fresh folder of its own, so both answers meet a first start.
TEST_F(StartTest, FirstStartAnswers)
{
    const struct
    {
        const char *answer;
        const char *line;
    } rows[] = {{"ok:1", "sLang:OK, return:de"}, {"close:2", "sLang:CANCEL"}};
    for (const auto &row : rows) {
        QTemporaryDir data;
        const ProbeRun r = probe({QStringLiteral("PROBE_ANSWER=") + row.answer, "PROBE_CLOSE_MS=200"}, QStringList(),
            data.path());
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(row.line))) << row.answer << qPrintable(r.out);
        EXPECT_FALSE(config(data.path()).contains("flagSeeIniMessage=\"false\"")) << "asked again at the next start";
    }
}

// While first shows, it holds the single-instance key for m_data: a second probe on the same
// folder must say so and end with 0 without showing, and a probe on another folder must show as
// usual.
TEST_F(StartTest, OneInstancePerConfigurationFolder)
{
    firstStart();

    QProcess first;
    start(first, QStringList());
    QString out;
    ASSERT_TRUE(waitShown(first, out)) << qPrintable(out);

    const ProbeRun second = probe({"PROBE_CLOSE_MS=200"});
    EXPECT_EQ(second.exitCode, 0) << qPrintable(second.out);
    EXPECT_TRUE(second.out.contains(QStringLiteral("ONE-INSTANCE-ONLY!"))) << qPrintable(second.out);
    EXPECT_FALSE(second.out.contains(QStringLiteral("PROBE:shown")));

    // Another configuration folder runs beside it.
    QTemporaryDir other;
    const ProbeRun beside = probe({"PROBE_ANSWER=save:0", "PROBE_CLOSE_MS=200"}, QStringList(), other.path());
    EXPECT_EQ(beside.exitCode, 0) << qPrintable(beside.out);
    EXPECT_TRUE(beside.out.contains(QStringLiteral("PROBE:shown")));

    const QByteArray before = config();
    ASSERT_FALSE(before.isEmpty());
    // Killing first instead of quitting it checks both that no save ran and that the key of a dead
    // holder does not shut out the next start.
    first.kill();
    first.waitForFinished(kit::kHangGuardMs);
    EXPECT_EQ(config(), before) << "a killed run leaves the file as it was";

    const ProbeRun after = probe({"PROBE_CLOSE_MS=200"});
    EXPECT_EQ(after.exitCode, 0) << qPrintable(after.out);
    EXPECT_TRUE(after.out.contains(QStringLiteral("PROBE:shown"))) << "a killed holder does not block";
}

// Runs the real program, not the probe, with no platform override, no Wayland display and DISPLAY
// set to a display the test takes to be absent; it must exit with 1 and print only the one line.
TEST_F(StartTest, NoDisplayEndsWithOneLine)
{
    QProcess p;
    QProcessEnvironment e = env(m_data.path(), QStringList());
    e.remove(QStringLiteral("QT_QPA_PLATFORM"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(SORVIK_EXE), QStringList());
    const ProbeRun r = finish(p);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("no display: set DISPLAY or QT_QPA_PLATFORM"));
}

// probeMark is an attribute the program does not write itself, so its presence tells whether the
// file survived a start.
TEST_F(StartTest, QelAlwaysEvenEmptyRebuildsTheConfiguration)
{
    firstStart();
    QByteArray xml = config();
    ASSERT_TRUE(xml.contains("<Config "));
    xml.replace("<Config ", "<Config probeMark=\"1\" ");
    ASSERT_TRUE(writeConfig(xml));

    const ProbeRun kept = probe({"PROBE_CLOSE_MS=200"});
    ASSERT_EQ(kept.exitCode, 0) << qPrintable(kept.out);
    EXPECT_TRUE(config().contains("probeMark")) << "a plain start keeps the file";

    // QELALWAYS set to an empty value still counts, so the rebuilt configuration asks at first
    // start again and needs an answer.
    const ProbeRun rebuilt = probe({"QELALWAYS=", "PROBE_ANSWER=save:0", "PROBE_CLOSE_MS=200"});
    ASSERT_EQ(rebuilt.exitCode, 0) << qPrintable(rebuilt.out);
    EXPECT_FALSE(config().contains("probeMark"));
}

TEST_F(StartTest, ResetConfigurationRestartsWithDefaults)
{
    firstStart();
    // The tray's reset, confirmed with yes, starts the program again with defaults inside the same
    // probe process: two shown lines, and the new first start answered with save:1 stores German.
    const ProbeRun r = probe({"PROBE_TRAY=reset", "PROBE_BOX=yes", "PROBE_ANSWER=save:1", "PROBE_CLOSE_MS=200"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("BOX:Reset Config|Reset Sorvik Configuration"))) << qPrintable(r.out);
    EXPECT_EQ(r.out.count(QStringLiteral("PROBE:shown")), 2) << "started again";
    EXPECT_TRUE(r.out.contains(QStringLiteral("sLang:OK_SAVE, return:de"))) << "the default configuration asks again";
    EXPECT_TRUE(config().contains("lang=\"de\""));
}

TEST_F(StartTest, BadInputGivesALineNotACrash)
{
    firstStart();
    // A file that does not exist ends in a log line and exit 0, not in an error exit.
    const ProbeRun missing = probe({"PROBE_CLOSE_MS=200"}, {"--file", "/no/such/folder/x.txt"});
    EXPECT_EQ(missing.exitCode, 0) << qPrintable(missing.out);
    EXPECT_TRUE(missing.out.contains(QStringLiteral("<<</no/such/folder/x.txt>>> does not exist"))) << qPrintable(missing.out);

    // A file name made from raw bytes through the local encoding must still let the window show.
    const ProbeRun bytes = probe({"PROBE_CLOSE_MS=200"}, {"--file", QString::fromLocal8Bit("/tmp/\xff\xfe-x")});
    EXPECT_EQ(bytes.exitCode, 0) << qPrintable(bytes.out);
    EXPECT_TRUE(bytes.out.contains(QStringLiteral("PROBE:shown")));

    // A damaged user translation table: the compiled-in one takes its place.
    QFile lang(QFileInfo(configPath()).absolutePath() + QStringLiteral("/lang.xml"));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lang.write("<GUI><Message><en>broken");
    lang.close();
    const ProbeRun table = probe({"PROBE_CLOSE_MS=200"});
    EXPECT_EQ(table.exitCode, 0) << qPrintable(table.out);
    EXPECT_TRUE(table.out.contains(QStringLiteral("PROBE:shown")));

    // Hand-edited values of the record.
    QByteArray xml = config();
    // Each replace puts text in front of an attribute's value and hits every place the pattern
    // occurs: a non-number for the threads, a huge font size, a 9 in front of the scope, and two
    // percent signs in front of the folder.
    xml.replace("countThreads=\"", "countThreads=\"abc");
    xml.replace("fontSize=\"", "fontSize=\"999999");
    xml.replace("scope=\"", "scope=\"9");
    xml.replace("startFolder=\"", "startFolder=\"%%");
    ASSERT_TRUE(writeConfig(xml));
    const ProbeRun edited = probe({"PROBE_CLOSE_MS=200"});
    EXPECT_EQ(edited.exitCode, 0) << qPrintable(edited.out);
    EXPECT_TRUE(edited.out.contains(QStringLiteral("PROBE:shown")));
    // The scope that now starts with 9 is reported as out of range and replaced by 1.
    EXPECT_TRUE(edited.out.contains(QStringLiteral("outside 0...2, used as 1"))) << qPrintable(edited.out);
}

// A configuration folder the user may not write to: the program runs, the
// failed save is logged and the old file stays. As root the probe runs as
// nobody, for whom the folder's mode counts.
TEST_F(StartTest, ReadOnlyConfigurationFolderKeepsTheOldFile)
{
    // Mode bits do not hold back root, so as root the probe is started through setpriv as user and
    // group 65534 with no extra groups; without setpriv the test skips.
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "no setpriv to drop root rights";
    auto run = [&]() {
        QProcess p;
        p.setProcessEnvironment(env(m_data.path(), {"PROBE_ANSWER=save:0", "PROBE_CLOSE_MS=200"}));
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (root)
            p.start(QStringLiteral("setpriv"),
                {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(SORVIK_PROBE)});
        else
            p.start(QStringLiteral(SORVIK_PROBE), QStringList());
        EXPECT_TRUE(p.waitForStarted(kit::kHangGuardMs));
        return finish(p);
    };
    if (root) {
        // The data folder is handed to that user so that the first run can create its
        // configuration there.
        ASSERT_EQ(::chown(QFile::encodeName(m_data.path()).constData(), 65534, 65534), 0);
    }
    const ProbeRun first = run();
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.out);
    const QByteArray before = config();
    ASSERT_FALSE(before.isEmpty());
    const QString folder = QFileInfo(configPath()).absolutePath();
    // Read and search bits only: the file in the folder can still be read, but nothing can be
    // created, removed or renamed inside it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther));
    const ProbeRun second = run();
    // Owner write comes back before any check, so a failed check below still leaves a folder that
    // can be written and removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(second.exitCode, 0) << qPrintable(second.out);
    EXPECT_TRUE(second.out.contains(QStringLiteral("PROBE:shown")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("the previous file is kept"))) << qPrintable(second.out);
    EXPECT_EQ(config(), before);
}

// The programs files can be opened with: the built-in one at a first start, a
// saved list afterwards.
TEST_F(StartTest, ProgramListIsBuiltInAtFirstAndReadBackWhenSaved)
{
    // count also finds the shorter text inside the after-defaults line, so two, together with that
    // line being there, means exactly one plain failure and one after defaults; the built-in list
    // then has one program.
    const ProbeRun first = probe({"PROBE_ANSWER=save:0", "PROBE_CLOSE_MS=200"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.out);
    EXPECT_EQ(first.out.count(QStringLiteral("FindApplication::sorvik, XAppManager::load() == false")), 2)
        << qPrintable(first.out);
    EXPECT_TRUE(first.out.contains(QStringLiteral("FindApplication::sorvik, XAppManager::load() == false, after defaults")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("PROBE:programs:1")));

    qel::XTree list;
    // Builds a two-entry program list under the manager's key and saves it compressed where the
    // probe reads it, so the next start loads two programs and logs no failed load.
    qel::XTreeArray &array = sorvik::XType_App::createAppArray(list[sorvik::XAppManager::key_programs], 2);
    static_cast<sorvik::XApp *>(array.elementObject(0))->set_name(QStringLiteral("one"));
    static_cast<sorvik::XApp *>(array.elementObject(1))->set_name(QStringLiteral("two"));
    list.set_parent_recursive();
    const QString file = QFileInfo(configPath()).absolutePath() + QStringLiteral("/sorvik-apps.bin");
    ASSERT_TRUE(list.save_as_compressed_file(file, sorvik::XType_App::instance()));
    const ProbeRun saved = probe({"PROBE_CLOSE_MS=200"});
    ASSERT_EQ(saved.exitCode, 0) << qPrintable(saved.out);
    EXPECT_TRUE(saved.out.contains(QStringLiteral("PROBE:programs:2"))) << qPrintable(saved.out);
    EXPECT_FALSE(saved.out.contains(QStringLiteral("XAppManager::load() == false")));
}

TEST_F(StartTest, BookmarkAddedBeforeQuitIsStoredAndBackAtTheNextStart)
{
    firstStart();
    const QString store = m_data.path() + QStringLiteral("/qelvane/sorvik_probe/sorvik-bookmarks.bin");
    EXPECT_FALSE(QFileInfo::exists(store)) << "no bookmark, no file";

    ProbeRun r = probe({"PROBE_ANSWER=ok:0", "PROBE_CLOSE_MS=200", "PROBE_BOOKMARK=/first/place"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    // The list printed is the one loaded at start, before the new bookmark is added: empty on the
    // first run, the first place on the second.
    EXPECT_TRUE(r.out.contains(QStringLiteral("PROBE:bookmarks:\n"))) << qPrintable(r.out);
    ASSERT_TRUE(QFileInfo::exists(store));

    r = probe({"PROBE_ANSWER=ok:0", "PROBE_CLOSE_MS=200", "PROBE_BOOKMARK=/second"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("PROBE:bookmarks:/first/place\n"))) << qPrintable(r.out);
}

// "--lang" speaks that language for the run, without the first-start dialog
// asking for one, and stores nothing; a language the table lacks leaves the
// stored one.
TEST_F(StartTest, LangOnTheCommandLineHoldsForThatRunOnly)
{
    // No firstStart comes before this run, so the dialog would be due; --lang keeps it away and
    // leaves the stored language and flag as they were.
    const ProbeRun r = probe({"PROBE_CLOSE_MS=200"}, {"--lang", "de"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("PROBE:lang:de|Beenden"))) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains(QStringLiteral("sLang:"))) << "no first-start dialog";
    EXPECT_FALSE(config().contains("lang=\"de\"")) << config().constData();
    EXPECT_FALSE(config().contains("flagSeeIniMessage=\"false\"")) << "asked at the next start";

    firstStart();
    const ProbeRun ru = probe({"PROBE_CLOSE_MS=200"}, {"--lang", "ru"});
    ASSERT_EQ(ru.exitCode, 0) << qPrintable(ru.out);
    EXPECT_TRUE(ru.out.contains(QStringLiteral("PROBE:lang:ru|"))) << qPrintable(ru.out);
    // The Russian run must not show the English quit label.
    EXPECT_FALSE(ru.out.contains(QStringLiteral("PROBE:lang:ru|Quit")));
    const ProbeRun unknown = probe({"PROBE_CLOSE_MS=200"}, {"--lang", "xx"});
    ASSERT_EQ(unknown.exitCode, 0) << qPrintable(unknown.out);
    // After firstStart, an unknown code falls back to the stored English.
    EXPECT_TRUE(unknown.out.contains(QStringLiteral("PROBE:lang:en|Quit"))) << qPrintable(unknown.out);
}

// A "--lang" run's language is not the user's choice: settings OK keeps the
// stored language unless the user picked one in the list.
TEST_F(StartTest, SettingsOkInALangRunStoresOnlyAPickedLanguage)
{
    firstStart();
    ASSERT_TRUE(config().contains("lang=\"en\"")) << config().constData();
    const struct
    {
        const char *settings;
        const char *stored;
    } rows[] = {{"ok", "en"}, {"ok:ru", "ru"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.settings);
        // PROBE_BOX=no declines the restart question after settings OK; row "ok" keeps the stored
        // English, and row "ok:ru" picks Russian in the list and stores it, though the run speaks
        // German.
        const ProbeRun r = probe({QStringLiteral("PROBE_SETTINGS=%1").arg(QLatin1String(row.settings)), "PROBE_BOX=no"},
            {"--lang", "de"});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out);
        // The restart question follows OK alone.
        EXPECT_TRUE(r.out.contains(QStringLiteral("BOX:"))) << qPrintable(r.out);
        const QByteArray want = QByteArray("lang=\"") + row.stored + '"';
        EXPECT_TRUE(config().contains(want)) << want.constData() << " in " << config().constData();
    }
}
