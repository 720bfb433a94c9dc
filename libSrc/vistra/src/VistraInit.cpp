// Process-wide objects of the GUI library, set up at load.
//
// Everything in this file is constructed in the order it is written (one
// translation unit, so C++ guarantees that order) and destroyed in reverse
// order at process end. base is loaded first, so its objects are in place.
// Load-time code here opens no file and reads no setting: whatever needs a
// file or a resource is built on first use.
//
// Keep the numbered order below: each slot says what goes there. A class
// whose process-wide objects belong to a slot defines them here, at its slot,
// not in its own source file. The resource collection registers itself (Qt's
// resource compiler) and is the last thing set up.

#include "qel/Logger.h"
#include "qel/vistra/AbstractProperties.h"
#include "qel/vistra/BaseEventPropagation.h"
#include "qel/vistra/XBasicTouchEventFilter.h"
#include "qel/vistra/XTouchPoints.h"
#include "qel/QelTime.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/LWThread_Key_Press.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/VistraVersion.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMouseEventListener.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XThumbObject.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/lw/Component.h"

#include <QColor>
#include <QFileIconProvider>
#include <QSvgRenderer>

namespace qel {

// ---- 1. Toolbox language "en"; no translation table loaded.
QString XTools::lang = QStringLiteral("en");
XNode *XTools::nGUI = nullptr;
// ---- 2-5. Fixed colours: window light #efefef, base light white, window dark
//           #2d3339, base dark #1d2125.
const QColor XTools::colWindowLight(QStringLiteral("#efefef"));
const QColor XTools::colBaseLight(Qt::white);
const QColor XTools::colWindowDark(QStringLiteral("#2d3339"));
const QColor XTools::colBaseDark(QStringLiteral("#1d2125"));
// ---- 6. Required name of the configuration root, "Velka".
const QString Qelvane::strConfigName = QStringLiteral("Velka");
// ---- 7. Dialog debug flag off.
XAtomic<bool> XDialog::atomicFlagDebug(false);
// ---- 8. Default help-text buffer: 16384 zero bytes.
// ---- 9-10. Runtime log-message visualisation hook (empty) and its mutex.
// ---- 11-13. Tray, lightweight-component debug flags off; about-box close button off.
XAtomic<bool> LW::Component::atomicFlagDebug(false);
XAtomic<bool> DiaAbout::atomicFlagCloseButton(false);
// ---- 14-18. Object names of editor parts: "checker", "colLabel", "fontLabel",
//             "edFont", "comboTZ".
const QString EditorBool::strChecker = QStringLiteral("checker");
const QString EditorQColor::strColLabel = QStringLiteral("colLabel");
const QString EditorQFont::strFontLabel = QStringLiteral("fontLabel");
const QString EditorQFont::strEdFont = QStringLiteral("edFont");
const QString EditorQTimeZone::strComboTZ = QStringLiteral("comboTZ");
// ---- 19-20. Thumbnail SVG renderers, nothing loaded.
QSvgRenderer XThumbObject::renderer_svg_file_symbol;
QSvgRenderer XThumb::renderer_svg_default_symbol;
// ---- 21-26. Event propagation: enter events on; mouse, touch and GL debug
//             flags off; touch filter enabled.
XAtomic<bool> BaseEventPropagation::atomicFlagEnterEventsEnabled(true);
XAtomic<bool> XMouseEventListener::atomicDebugFlag(false);
// ---- 23-24. Swipe filter: debug off, enabled; swipes within 5000 ms; the
//             process-wide gesture-valid flag set; the touch clock is the wall clock.
XAtomic<bool> XBasicTouchEventFilter::atomicDebugFlag(false);
XAtomic<bool> XBasicTouchEventFilter::atomicEnableFilter(true);
std::uint64_t XBasicTouchEventFilter::msTimeout = 5000;
bool XBasicTouchEventFilter::flagGestureValid = true;
std::function<std::uint64_t()> XTouchPoints::clock = [] { return getMilliseconds(); };
// ---- 27-28. Colour and material tables.
// ---- 29. Serial-port debug flag off.

// ---- 30-31. The key watchers, constructed, not started, attached to no kernel.
namespace {
LWThread_Key_Press lwThreadKeyPressed;
LWThread_Key_Press lwThreadKeyReleased;
} // namespace
LWThread_Key_Press &LWThread_Key_Press::pressed() { return lwThreadKeyPressed; }
LWThread_Key_Press &LWThread_Key_Press::released() { return lwThreadKeyReleased; }

// ---- 32-34. The dark style sheet's path; active and next style empty.
const QString KernelGUI::strDarkStyleSheet = QStringLiteral(":/res/style/qdarkstyle/qdarkstyle.qss");
QString KernelGUI::strQelStyle;
QString KernelGUI::strQelStyleNew;
unsigned KernelGUI::key_modifiers = 0;

// ---- 35-39. Runtime configuration hooks; extraInitialization answers true.
bool KernelGUIConfig::flagConsoleOnly = true;
bool KernelGUIConfig::flagTesting = true;
bool KernelGUIConfig::flagLoggerExit = false;
bool KernelGUIConfig::flagLoggerApplicationQuit = false;
QString KernelGUIConfig::mainMethod;
std::function<int(KernelGUI &)> KernelGUIConfig::callBackBeforeTest;
std::function<bool()> KernelGUIConfig::askShowConfigInfo;
std::function<bool(KernelGUI &)> KernelGUIConfig::extraInitialization = [](KernelGUI &) { return true; };
std::function<bool(KernelGUI &)> KernelGUIConfig::lang_ini;
// ---- 40. Bold label font (weight 75).

// ---- 41-43. Panel layout debugging: frames off, flicker red, frame black.
XAtomic<bool> XPanel::atomicFlagDrawDebugRect(false);
QColor XPanel::colFlickerDebug(Qt::red);
QColor XPanel::colFrameDebug(Qt::black);
unsigned XPanel::widthFrameDebug = 2;

// ---- 44-55. Property, configuration, help-browser, GUI-appender, log- and
//             statistics-window switches and names.
// ---- 44. Property-store debug flag off.
XAtomic<bool> AbstractProperties::atomicFlagDebug(false);
// ---- 52. The log window: its name "log_window"; none made, never shown, no bounds kept.
const QString XLogWindow::nameLogWindow = QStringLiteral("log_window");
XLogWindow *XLogWindow::logWin = nullptr;
bool XLogWindow::shownOnce = false;
QRect XLogWindow::lastBounds;
// ---- 53. The statistics window: none made; demonstration buttons off.
XStatsWindow *XStatsWindow::win = nullptr;
XAtomic<bool> XStatsWindow::atomicFlagDebug(false);
// ---- 56-60. Version texts and the library's log-header line.
QString VistraVersion::strVersion = QStringLiteral("1.11.44");
QString VistraVersion::strVersionSuffix;
QString VistraVersion::strBuildDate = QStringLiteral(__DATE__);
QString VistraVersion::strBuildTime = QStringLiteral(__TIME__);
namespace {
const bool libInfoRegistered = XAdditionalLibInfos::addLibInfo(VistraVersion::all(), false);
} // namespace

// ---- 61. Toolbox debug flag off.
XAtomic<bool> XTools::atomicFlagDebug(false);
unsigned XTools::nGuiHint = 0;

// ---- 62-63. File icon provider; translation-table path empty (the default
//             table stands in for it).
namespace {
QFileIconProvider fileIconProviderObject;
} // namespace
QFileIconProvider &XTools::fileIconProvider() { return fileIconProviderObject; }
QString XTools::strLangPath;
const QString XTools::strDefaultLangPath = QStringLiteral(":/lang/lang.xml");
// ---- 64. Event-name map: built by the first XTools::qevent_map_info.

} // namespace qel
