// The GUI library's process-wide values right after load, in a program that
// makes no application object (the GUI tests' main makes one, so this program
// has the kit's main without one): every value the library documents, read before any
// code of the library has run; and what loading the library costs in files.
#include "VistraInit_p.h"
#include "kit/HangGuard.h"

#include "qel/XErrorMap.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractProperties.h"
#include "qel/vistra/AbstractProperty.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/BaseEventPropagation.h"
#include "qel/vistra/BasicGLView.h"
#include "qel/vistra/Basic_GL_View.h"
#include "qel/vistra/Color4.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/LWThread_Key_Press.h"
#include "qel/vistra/Material.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/VistraVersion.h"
#include "qel/vistra/XBasicTouchEventFilter.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XLibVistra.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMouseEventListener.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XScrollImage.h"
#include "qel/vistra/XSerialPort.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XSurfHistory.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XThumbObject.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTouchPoints.h"
#include "qel/vistra/XTray.h"
#include "qel/vistra/lw/Component.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <string>

namespace {

// Asked from this program's own load-time code, which runs after the library's.
const qel::Color4 whiteAtLoad = qel::Color4::getColorByName(QStringLiteral("white"));
// Captured during static initialisation, before main, so the test body can later compare it with
// Material::chrome; a lookup against a table not yet filled would return an invalid material here.
const qel::Material chromeAtLoad = qel::Material::getMaterialByName(QStringLiteral("chrome"));
// Recorded before main runs, so it shows whether any load-time code created an application object;
// the first test asserts it stayed null.
const bool applicationAtLoad = QCoreApplication::instance() != nullptr;

// Renders flags as text so every row compares as strings and a mismatch prints true or false
// rather than 1 or 0.
QString text(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
// HexArgb keeps the alpha byte, so opaque light grey prints as #ffefefef and Color4 white's zero
// alpha shows up as #00ffffff; plain name() would drop the alpha byte and print both as #rrggbb.
QString text(const QColor &c) { return c.name(QColor::HexArgb); }

// One checked global: a label for the failure message, the value read now, and the value expected
// right after load.
struct Row
{
    // Printed only after a failed comparison; related members share a leading number, such as the
    // three rows tagged 27.
    const char *name;
    QString value;
    QString expected;
};

} // namespace

// Reads the library's globals one by one in the test body, after every static initialiser has run
// and before any library call could change them. No application object exists, so none of these
// reads may need one.
TEST(VistraLoadTime, EveryGlobalHoldsItsValueRightAfterLoad)
{
    ASSERT_FALSE(applicationAtLoad);
    // The first assert covers load time; this one also catches an application object created
    // later, for example by the program's main.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Nothing at load started a thread.
    EXPECT_EQ(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // try_lock instead of lock, so a mutex left held at load fails its row instead of hanging the
    // test. A mutex that was free is released at once, so nothing later sees it held.
    bool mutexFree = qel::vistraInit::mutexLogMsgVisualisation.try_lock();
    if (mutexFree)
        qel::vistraInit::mutexLogMsgVisualisation.unlock();
    // Fully opaque white in ARGB; the Color4 white row expects zero alpha instead.
    const QString white = QStringLiteral("#ffffffff");
    const QString f = QStringLiteral("false");
    const QString t = QStringLiteral("true");
    using namespace qel;
    // The static_cast<bool> rows test whether a callback member is set: extraInitialization and
    // actionsMapperGlobal are expected to be set, the other callbacks empty.
    const Row rows[] = {
        {"1 lang", XTools::lang, QStringLiteral("en")},
        {"2 colWindowLight", text(XTools::colWindowLight), QStringLiteral("#ffefefef")},
        {"3 colBaseLight", text(XTools::colBaseLight), white},
        {"4 colWindowDark", text(XTools::colWindowDark), QStringLiteral("#ff2d3339")},
        {"5 colBaseDark", text(XTools::colBaseDark), QStringLiteral("#ff1d2125")},
        {"6 strConfigName", Qelvane::strConfigName, QStringLiteral("Velka")},
        {"7 XDialog debug", text(XDialog::atomicFlagDebug), f},
        {"9 visualisation hook", text(XRuntime::has_extra_Message_Visualisation()), f},
        {"10 its mutex free", text(mutexFree), t},
        {"11 XTray debug", text(XTray::atomicFlagDebug), f},
        {"12 LW::Component debug", text(LW::Component::isDebug()), f},
        {"13 about close button", text(DiaAbout::atomicFlagCloseButton), f},
        {"14 checker", EditorBool::strChecker, QStringLiteral("checker")},
        {"15 colLabel", EditorQColor::strColLabel, QStringLiteral("colLabel")},
        {"16 fontLabel", EditorQFont::strFontLabel, QStringLiteral("fontLabel")},
        {"17 edFont", EditorQFont::strEdFont, QStringLiteral("edFont")},
        {"18 comboTZ", EditorQTimeZone::strComboTZ, QStringLiteral("comboTZ")},
        {"19 thumb symbol loaded", text(XThumb::renderer_svg_default_symbol.isValid()), f},
        {"20 file symbol loaded", text(XThumbObject::renderer_svg_file_symbol.isValid()), f},
        {"21 enter events", text(BaseEventPropagation::isEnterEventEnabled()), t},
        {"22 mouse debug", text(XMouseEventListener::atomicDebugFlag), f},
        {"23 touch debug", text(XBasicTouchEventFilter::atomicDebugFlag), f},
        {"24 touch filter on", text(XBasicTouchEventFilter::atomicEnableFilter), t},
        {"25 BasicGLView debug", text(BasicGLView::atomicDebugFlag), f},
        {"26 Basic_GL_View debug", text(Basic_GL_View::atomicDebugFlag), f},
        {"27 white", text(Color4::from_Color4(Color4::white)), QStringLiteral("#00ffffff")},
        {"27 mistyRose", Color4::mistyRose.getName(), QStringLiteral("mistyRose")},
        {"27 INVALID name", Color4::INVALID.getName(), QString()},
        {"28 chrome valid", text(Material::chrome.isValid()), t},
        {"28 yellow_rubber", Material::yellow_rubber.getName(), QStringLiteral("yellow-rubber")},
        {"28 INVALID", Material::INVALID.getName() + text(Material::INVALID.isValid()), QStringLiteral("INVALIDfalse")},
        {"29 serial debug", text(XSerialPort::atomicFlagDebug), f},
        {"30 key pressed watcher", text(LWThread_Key_Press::pressed().isStarted()), f},
        {"31 key released watcher", text(LWThread_Key_Press::released().isStarted()), f},
        {"32 dark style sheet", KernelGUI::strDarkStyleSheet, QStringLiteral(":/res/style/qdarkstyle/qdarkstyle.qss")},
        {"33 qelStyle", KernelGUI::qelStyle() + text(KernelGUI::isQelStyleDark()), f},
        {"34 qelStyleNew", KernelGUI::qelStyleNew(), QString()},
        {"35 mainMethod", KernelGUIConfig::mainMethod, QString()},
        {"36 callBackBeforeTest", text(static_cast<bool>(KernelGUIConfig::callBackBeforeTest)), f},
        {"37 askShowConfigInfo", text(static_cast<bool>(KernelGUIConfig::askShowConfigInfo)), f},
        {"38 extraInitialization", text(static_cast<bool>(KernelGUIConfig::extraInitialization)), t},
        {"39 lang_ini", text(static_cast<bool>(KernelGUIConfig::lang_ini)), f},
        {"41 draw debug rect", text(XPanel::atomicFlagDrawDebugRect), f},
        {"42 colFlickerDebug", text(XPanel::colFlickerDebug), QStringLiteral("#ffff0000")},
        {"43 colFrameDebug", text(XPanel::colFrameDebug), QStringLiteral("#ff000000")},
        {"44 AbstractProperties debug", text(AbstractProperties::isDebug()), f},
        {"45 AbstractProperty debug", text(AbstractProperty::atomicFlagDebug), f},
        {"46 actionsMapperGlobal", text(static_cast<bool>(VistraTesting::actionsMapperGlobal)), t},
        {"47 always default config", text(VistraTesting::isAlwaysDefaultConfig()), f},
        {"48 XBrowserWindow debug", text(XBrowserWindow::atomicFlagDebug), f},
        {"49 XSurfHistory debug", text(XSurfHistory::atomicFlagDebug), f},
        {"50 AppenderGui ready", text(AppenderGui::atomicFlagReady), f},
        {"52 nameLogWindow", XLogWindow::nameLogWindow, QStringLiteral("log_window")},
        {"53 XStatsWindow debug", text(XStatsWindow::atomicFlagDebug), f},
        {"54 strNodeHeader", vistraInit::strNodeHeader, QStringLiteral("Header")},
        {"55 strAttrHeaderState", vistraInit::strAttrHeaderState, QStringLiteral("headerState")},
        {"56 version", VistraVersion::getVersion(), QStringLiteral("1.11.44")},
        {"57 suffix", VistraVersion::strVersionSuffix, QString()},
        {"58 build date", VistraVersion::getTimestamp_Date(), QStringLiteral(__DATE__)},
        {"60 banner", VistraVersion::all(),
            QStringLiteral("lib:Vistra 1.11.44 - build at ") + VistraVersion::getTimestamp_Date() + QStringLiteral(" / ") +
                VistraVersion::getTimestamp_Time()},
        {"61 XTools debug", text(XTools::atomicFlagDebug), f},
        {"63 lang path", XTools::get_lang_path(), QString()},
        {"65 resources", text(QFile::exists(QStringLiteral(":/res/style/qdarkstyle/qdarkstyle.qss"))), t},
        // Plain values that need no code at load.
        {"flagConsoleOnly", text(KernelGUIConfig::flagConsoleOnly), t},
        {"flagTesting", text(KernelGUIConfig::flagTesting), t},
        {"flagLoggerExit", text(KernelGUIConfig::flagLoggerExit), f},
        {"flagLoggerApplicationQuit", text(KernelGUIConfig::flagLoggerApplicationQuit), f},
        {"XLibVistra initialised", text(XLibVistra::isInitialized() || XErrorMap::containsError(200)), f},
        {"key modifiers", QString::number(KernelGUI::modifier()), QStringLiteral("0")},
        {"msTimeout", QString::number(XBasicTouchEventFilter::msTimeout), QStringLiteral("5000")},
        {"touch clock set", text(static_cast<bool>(XTouchPoints::clock)), t},
        {"widthFrameDebug", QString::number(XPanel::widthFrameDebug), QStringLiteral("2")},
        {"QMARGINS_INVALID", text(XPanel::QMARGINS_INVALID == QMargins(-1, -1, -1, -1)), t},
        {"XScrollImage debug", text(XScrollImage::isDebug()), t},
        {"zoom limits", QString::number(XScrollImage::ZOOM_MIN) + QLatin1Char(' ') + QString::number(XScrollImage::ZOOM_MAX),
            QStringLiteral("0.05 20")},
        {"nGUI", text(XTools::nGUI != nullptr), f},
        {"counterPaint", QString::number(BasicGLView::counterPaint), QStringLiteral("0")},
        {"log window", text(XLogWindow::get_LogWindow() != nullptr), f},
        {"statistics window", text(XStatsWindow::getWin() != nullptr), f},
    };
    // Compared as std::string so gtest prints both texts on a mismatch, followed by the row's
    // name.
    for (const Row &row : rows)
        EXPECT_EQ(row.value.toStdString(), row.expected.toStdString()) << row.name;
    // The build time is fixed by the compile, so only its shape, two digits each for hours,
    // minutes and seconds, is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(VistraVersion::getTimestamp_Time()).hasMatch());

    // The program's own load-time code already found the tables filled.
    EXPECT_TRUE(whiteAtLoad == Color4::white);
    // The copy keeps its name, so the lookup returned the named table entry and not just an equal
    // colour.
    EXPECT_EQ(whiteAtLoad.getName(), QStringLiteral("white"));
    EXPECT_TRUE(chromeAtLoad.isValid());
    // isSame ties the captured material to the library's own chrome entry, beyond merely being
    // valid.
    EXPECT_TRUE(chromeAtLoad.isSame(Material::chrome));
}

// Calls static helpers and default hooks that must work before any KernelGUI exists.
TEST(VistraLoadTime, HooksAndMapsUsableBeforeAnyKernel)
{
    // The default help text, built with no kernel.
    const char *help = qel::XRuntime::defaultHelpText();
    // A null result would make the std::string constructions below undefined, so the test stops
    // here.
    ASSERT_NE(help, nullptr);
    EXPECT_NE(std::string(help).find("XRuntime - based on Qelvane"), std::string::npos);
    // Only the label is searched: the text after it comes from KernelGUIConfig::mainMethod, which
    // is empty at load.
    EXPECT_NE(std::string(help).find("main method: "), std::string::npos);

    // extraInitialization answers true without looking at its argument.
    alignas(qel::KernelGUI) unsigned char noKernel[sizeof(qel::KernelGUI)] = {};
    // The zeroed buffer has KernelGUI's size and alignment, but no constructor ran on it, so this
    // call is only valid while the default hook ignores its argument.
    EXPECT_TRUE(qel::KernelGUIConfig::extraInitialization(*reinterpret_cast<qel::KernelGUI *>(noKernel)));

    // The default action mapper writes the global actions.
    qel::XNode actions;
    // Passed an empty node; the hook adds its children to it.
    qel::VistraTesting::actionsMapperGlobal(&actions);
    // 13 is the number of children typed Action that the default mapper writes; a change to the
    // default action set must update this count.
    EXPECT_EQ(actions.getCountTypedChildren(QStringLiteral("Action")), 13);

    // The event-name map is empty at load and full at its first call.
    const auto &names = qel::XTools::qevent_map_info();
    // More than 150 entries shows that the first call filled the map.
    EXPECT_GT(names.size(), 150u);
    // at() throws for a missing key, so an absent Timer entry fails loudly instead of comparing a
    // default value.
    EXPECT_EQ(names.at(QEvent::Timer), QStringLiteral("Timer"));
    // A second call returns the same object, so the map is built once and later calls reuse it.
    EXPECT_EQ(&qel::XTools::qevent_map_info(), &names);
}

namespace {

// The files a program opens, without shared libraries, the loader's cache and
// locale data; empty when strace cannot run.
QSet<QString> openedFiles(const QString &program, const QTemporaryDir &dir, bool *ran)
{
    // One trace file per program, named after the executable, so the two runs in the shared
    // directory do not overwrite each other.
    const QString trace = dir.filePath(QFileInfo(program).fileName() + QStringLiteral(".trace"));
    QProcess strace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Leak detection is off while tracing, so a sanitizer report at exit cannot make an otherwise
    // clean run exit non-zero and be counted as not traced.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    strace.setProcessEnvironment(env);
    // -f follows child processes, -qq drops attach and exit notices, only open and openat are
    // recorded, and -o keeps the trace apart from the program's own stderr.
    strace.start(QStringLiteral("strace"),
        {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"), QStringLiteral("trace=open,openat"),
            QStringLiteral("-o"), trace, program});
    *ran = strace.waitForFinished(kit::kHangGuardMs) && strace.exitStatus() == QProcess::NormalExit && strace.exitCode() == 0;
    QSet<QString> files;
    QFile file(trace);
    // *ran is false after a timeout, crash or non-zero exit. A trace file that cannot be read
    // returns the same empty set, but leaves *ran true.
    if (!*ran || !file.open(QIODevice::ReadOnly))
        return files;
    // Captures the first quoted argument, the path; strace also logs failed opens, so paths that
    // did not exist still count.
    const QRegularExpression open(QStringLiteral("open(?:at)?\\([^\"]*\"([^\"]+)\""));
    // Drops shared objects with or without a version suffix (libfoo.so.1.2), the loader cache,
    // locale and charset-conversion data, and the process's own /proc entries. These differ
    // between runs without showing what the library itself reads.
    const QRegularExpression ignored(
        QStringLiteral("\\.so(\\.[0-9.]+)?$|^/etc/ld\\.so|/locale/|/gconv/|^/usr/lib/locale|^/proc/self/|^/proc/[0-9]+/"));
    // With -f, each trace line starts with a pid; the pattern is not anchored, so those prefixes
    // do not matter.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = open.match(QString::fromLocal8Bit(line));
        if (m.hasMatch() && !ignored.match(m.captured(1)).hasMatch())
            files.insert(m.captured(1));
    }
    // A set, so a file opened repeatedly counts once and the caller compares paths only.
    return files;
}

} // namespace

// Traces two near-empty programs, one on the core library and Qt Widgets, the other linking the
// GUI library, and requires the second to open no file the first does not. It then runs the GUI
// program once more under leak detection.
TEST(VistraLoadTime, LoadingOpensNoFileOfItsOwnAndExitsClean)
{
    QProcess probe;
    // -V prints the version and exits with zero, which is enough to tell whether strace is
    // installed.
    probe.start(QStringLiteral("strace"), {QStringLiteral("-V")});
    if (!probe.waitForFinished(kit::kHangGuardMs) || probe.exitCode() != 0)
        GTEST_SKIP() << "strace not installed (scripts/install-deps.sh installs it): the file check is skipped";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bool ranBase = false;
    bool ranVistra = false;
    // Both macros must expand to string literals, since QStringLiteral only accepts a literal.
    const QSet<QString> base = openedFiles(QStringLiteral(QEL_EMPTY_BASE), dir, &ranBase);
    const QSet<QString> vistra = openedFiles(QStringLiteral(QEL_EMPTY_VISTRA), dir, &ranVistra);
    // When tracing is refused, both sets would be empty and the difference would pass without
    // checking anything, so the test skips instead.
    if (!ranBase || !ranVistra)
        GTEST_SKIP() << "strace cannot trace here (no ptrace): the file check is skipped";
    // Files only the GUI program opens; whatever the base program opens is the cost of the core
    // library and Qt Widgets anyway.
    const QSet<QString> extra = vistra - base;
    EXPECT_TRUE(extra.isEmpty()) << QStringList(extra.values()).join(QLatin1Char(' ')).toStdString();

    // The library's globals are released cleanly: no leak beyond Qt's own.
    QProcess run;
    // Starts from the full environment, so search paths and the suite's settings still apply to
    // the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite's own options stay (the later flag wins).
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // The options are colon-separated: for example halt_on_error=1 becomes
    // halt_on_error=1:detect_leaks=1, and an empty value gets no leading colon.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
        asan.isEmpty() ? QStringLiteral("detect_leaks=1") : asan + QStringLiteral(":detect_leaks=1"));
    // Leak reports that match the suppression file's entries are not counted.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" QEL_LSAN_SUPP));
    run.setProcessEnvironment(env);
    // Runs without strace, so the exit code is the program's own and a leak report shows up as a
    // non-zero exit.
    run.start(QStringLiteral(QEL_EMPTY_VISTRA), QStringList());
    // A run that hangs past kit::kHangGuardMs fails here instead of blocking the suite.
    ASSERT_TRUE(run.waitForFinished(kit::kHangGuardMs));
    // The program's stderr, which holds any sanitizer report, is attached to the failure message.
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}
