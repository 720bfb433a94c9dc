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
//
// Only three things here read another object while being set up, all from
// this file or from base: the colour and material tables (27, 28) and the
// version texts (56-60). Nothing else at load reads a global, a file, a
// setting, an environment variable or a resource, and nothing needs an
// application object; values that do are made on first use.

#include "qel/GMath.h"
#include "qel/Logger.h"
#include "qel/vistra/AbstractProperties.h"
#include "qel/vistra/AbstractProperty.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/BaseEventPropagation.h"
#include "qel/vistra/BasicGLView.h"
#include "qel/vistra/Basic_GL_View.h"
#include "qel/vistra/Color4.h"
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
#include "qel/vistra/Material.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/VistraVersion.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMouseEventListener.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XSerialPort.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XSurfHistory.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XThumbObject.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTray.h"
#include "qel/vistra/lw/Component.h"

#include "VistraInit_p.h"

#include <QColor>
#include <QFileIconProvider>
#include <QMutex>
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
// ---- 8. Default help text: no fixed buffer here. XRuntime::defaultHelpText
//         builds the text into a buffer of its own that grows with the text,
//         so it can be asked for at any time after load.
// ---- 9-10. Runtime log-message visualisation hook (empty) and its mutex.
XRuntime::Visualisation XRuntime::logMsgVisualisation;
QMutex vistraInit::mutexLogMsgVisualisation;
// ---- 11-13. Tray, lightweight-component debug flags off; about-box close button off.
XAtomic<bool> XTray::atomicFlagDebug(false);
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
// ---- 21-22. Event propagation: enter events on; mouse debug flag off.
XAtomic<bool> BaseEventPropagation::atomicFlagEnterEventsEnabled(true);
XAtomic<bool> XMouseEventListener::atomicDebugFlag(false);
// ---- 23-24. Swipe filter: debug off, enabled; swipes within 5000 ms; the
//             process-wide gesture-valid flag set; the touch clock is the wall clock.
XAtomic<bool> XBasicTouchEventFilter::atomicDebugFlag(false);
XAtomic<bool> XBasicTouchEventFilter::atomicEnableFilter(true);
std::uint64_t XBasicTouchEventFilter::msTimeout = 5000;
bool XBasicTouchEventFilter::flagGestureValid = true;
std::function<std::uint64_t()> XTouchPoints::clock = [] { return getMilliseconds(); };
// ---- 25-26. OpenGL views: debug flags off, no paint counted.
XAtomic<bool> BasicGLView::atomicDebugFlag(false);
std::uint32_t BasicGLView::counterPaint = 0;
XAtomic<bool> Basic_GL_View::atomicDebugFlag(false);
// ---- 27. The colour table, then INVALID, then the named colours (alpha 0).
std::map<QString, Color4> Color4::mapColor;
const Color4 Color4::INVALID(QString(), GMath::MIN_FLOAT, GMath::MIN_FLOAT, GMath::MIN_FLOAT, GMath::MIN_FLOAT);
namespace {
Color4 namedColor(const char *name, int r, int g, int b)
{
    return Color4::createColor(QString::fromLatin1(name), r / 255.0f, g / 255.0f, b / 255.0f, 0.0f);
}
} // namespace
const Color4 Color4::white = namedColor("white", 255, 255, 255);
const Color4 Color4::black = namedColor("black", 0, 0, 0);
const Color4 Color4::yellow = namedColor("yellow", 255, 255, 0);
const Color4 Color4::red = namedColor("red", 255, 0, 0);
const Color4 Color4::green = namedColor("green", 0, 255, 0);
const Color4 Color4::blue = namedColor("blue", 0, 0, 255);
const Color4 Color4::magenta = namedColor("magenta", 255, 0, 255);
const Color4 Color4::orange = namedColor("orange", 255, 200, 0);
const Color4 Color4::cyan = namedColor("cyan", 0, 255, 25);
const Color4 Color4::gray = namedColor("gray", 128, 128, 128);
const Color4 Color4::brown = namedColor("brown", 165, 42, 42);
const Color4 Color4::gold = namedColor("gold", 255, 215, 0);
const Color4 Color4::tomato = namedColor("tomato", 255, 99, 71);
const Color4 Color4::pink = namedColor("pink", 255, 192, 203);
const Color4 Color4::coral = namedColor("coral", 255, 127, 80);
const Color4 Color4::darkGreen = namedColor("darkGreen", 0, 102, 51);
const Color4 Color4::dark_gray = namedColor("dark_gray", 64, 64, 64);
const Color4 Color4::light_gray = namedColor("light_gray", 192, 192, 192);
const Color4 Color4::swing_gray = namedColor("swing_gray", 212, 212, 212);
const Color4 Color4::cornflowerBlue = namedColor("cornflowerBlue", 100, 149, 237);
const Color4 Color4::darkBlue = namedColor("darkBlue", 0, 0, 139);
const Color4 Color4::lightBlue = namedColor("lightBlue", 173, 216, 230);
const Color4 Color4::mediumBlue = namedColor("mediumBlue", 0, 0, 205);
const Color4 Color4::darkOrange = namedColor("darkOrange", 255, 140, 0);
const Color4 Color4::darkRed = namedColor("darkRed", 139, 0, 0);
const Color4 Color4::darkMagenta = namedColor("darkMagenta", 139, 0, 139);
const Color4 Color4::darkGoldenrod1 = namedColor("darkGoldenrod1", 255, 185, 15);
const Color4 Color4::mistyRose = namedColor("mistyRose", 255, 228, 225);
// ---- 28. The material table, then INVALID, then the named materials.
std::map<QString, Material> Material::mapMaterial;
namespace {
Material invalidMaterial()
{
    Material m;
    m.setName(QStringLiteral("INVALID"));
    m.setValid(false);
    return m;
}
} // namespace
const Material Material::INVALID = invalidMaterial();
const Material Material::emerald = Material::createMat("emerald", "0.0215 0.1745 0.0215 0.07568 0.61424 0.07568 0.633 0.727811 0.633 0.6");
const Material Material::jade = Material::createMat("jade", "0.135 0.2225 0.1575 0.54 0.89 0.63 0.316228 0.316228 0.316228 0.1");
const Material Material::obsidian = Material::createMat("obsidian", "0.05375 0.05 0.06625 0.18275 0.17 0.22525 0.332741 0.328634 0.346435 0.3");
const Material Material::pearl = Material::createMat("pearl", "0.25 0.20725 0.20725 1 0.829 0.829 0.296648 0.296648 0.296648 0.088");
const Material Material::ruby = Material::createMat("ruby", "0.1745 0.01175 0.01175 0.61424 0.04136 0.04136 0.727811 0.626959 0.626959 0.6");
const Material Material::turquoise = Material::createMat("turquoise", "0.1 0.18725 0.1745 0.396 0.74151 0.69102 0.297254 0.30829 0.306678 0.1");
const Material Material::brass = Material::createMat("brass", "0.329412 0.223529 0.027451 0.780392 0.568627 0.113725 0.992157 0.941176 0.807843 0.21794872");
const Material Material::bronze = Material::createMat("bronze", "0.2125 0.1275 0.054 0.714 0.4284 0.18144 0.393548 0.271906 0.166721 0.2");
const Material Material::chrome = Material::createMat("chrome", "0.25 0.25 0.25 0.4 0.4 0.4 0.774597 0.774597 0.774597 0.6");
const Material Material::copper = Material::createMat("copper", "0.19125 0.0735 0.0225 0.7038 0.27048 0.0828 0.256777 0.137622 0.086014 0.1");
const Material Material::gold = Material::createMat("gold", "0.24725 0.1995 0.0745 0.75164 0.60648 0.22648 0.628281 0.555802 0.366065 0.4");
const Material Material::silver = Material::createMat("silver", "0.19225 0.19225 0.19225 0.50754 0.50754 0.50754 0.508273 0.508273 0.508273 0.4");
const Material Material::black_plastic = Material::createMat("black-plastic", "0.0 0.0 0.0 0.01 0.01 0.01 0.50 0.50 0.50 .25");
const Material Material::cyan_plastic = Material::createMat("cyan-plastic", "0.0 0.1 0.06 0.0 0.50980392 0.50980392 0.50196078 0.50196078 0.50196078 .25");
const Material Material::green_plastic = Material::createMat("green-plastic", "0.0 0.0 0.0 0.1 0.35 0.1 0.45 0.55 0.45 .25");
const Material Material::red_plastic = Material::createMat("red-plastic", "0.0 0.0 0.0 0.5 0.0 0.0 0.7 0.6 0.6 .25");
const Material Material::white_plastic = Material::createMat("white-plastic", "0.0 0.0 0.0 0.55 0.55 0.55 0.70 0.70 0.70 .25");
const Material Material::yellow_plastic = Material::createMat("yellow-plastic", "0.0 0.0 0.0 0.5 0.5 0.0 0.60 0.60 0.50 .25");
const Material Material::black_rubber = Material::createMat("black-rubber", "0.02 0.02 0.02 0.01 0.01 0.01 0.4 0.4 0.4 .078125");
const Material Material::cyan_rubber = Material::createMat("cyan-rubber", "0.0 0.05 0.05 0.4 0.5 0.5 0.04 0.7 0.7 .078125");
const Material Material::green_rubber = Material::createMat("green-rubber", "0.0 0.05 0.0 0.4 0.5 0.4 0.04 0.7 0.04 .078125");
const Material Material::red_rubber = Material::createMat("red-rubber", "0.05 0.0 0.0 0.5 0.4 0.4 0.7 0.04 0.04 .078125");
const Material Material::white_rubber = Material::createMat("white-rubber", "0.05 0.05 0.05 0.5 0.5 0.5 0.7 0.7 0.7 .078125");
const Material Material::yellow_rubber = Material::createMat("yellow-rubber", "0.05 0.05 0.0 0.5 0.5 0.4 0.7 0.7 0.04 .078125");
// ---- 29. Serial-port debug flag off.
XAtomic<bool> XSerialPort::atomicFlagDebug(false);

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
// ---- 40. Bold label font: none kept here. XPanel's bold labels take their
//          own font with weight 75 per call, so they keep the family and size
//          that the style and the scale give them.

// ---- 41-43. Panel layout debugging: frames off, flicker red, frame black.
XAtomic<bool> XPanel::atomicFlagDrawDebugRect(false);
QColor XPanel::colFlickerDebug(Qt::red);
QColor XPanel::colFrameDebug(Qt::black);
unsigned XPanel::widthFrameDebug = 2;

// ---- 44-55. Property, configuration, help-browser, GUI-appender, log- and
//             statistics-window switches and names, the tree's header names.
// ---- 44. Property-store debug flag off.
XAtomic<bool> AbstractProperties::atomicFlagDebug(false);
// ---- 45. Single-property debug flag off.
XAtomic<bool> AbstractProperty::atomicFlagDebug(false);
// ---- 46-47. Configuration: the default global actions; no forced default configuration.
std::function<void(XNode *)> VistraTesting::actionsMapperGlobal = vistraInit::defaultActionsMapper;
std::atomic<bool> vistraInit::atomicFlagAlwaysDefaultConfig{false};
// ---- 48-49. Help browser and its history: debug flags off.
XAtomic<bool> XBrowserWindow::atomicFlagDebug(false);
XAtomic<bool> XSurfHistory::atomicFlagDebug(false);
// ---- 50. GUI log appender not ready.
XAtomic<bool> AppenderGui::atomicFlagReady(false);
// ---- 51. Messages pending until the log window is ready: no list here; they
//          are a member of the one GUI appender and go with it.
// ---- 52. The log window: its name "log_window"; none made, never shown, no bounds kept.
const QString XLogWindow::nameLogWindow = QStringLiteral("log_window");
XLogWindow *XLogWindow::logWin = nullptr;
bool XLogWindow::shownOnce = false;
QRect XLogWindow::lastBounds;
// ---- 53. The statistics window: none made; demonstration buttons off.
XStatsWindow *XStatsWindow::win = nullptr;
XAtomic<bool> XStatsWindow::atomicFlagDebug(false);
// ---- 54-55. The folder tree's header state: node "Header", attribute "headerState".
const QString vistraInit::strNodeHeader = QStringLiteral("Header");
const QString vistraInit::strAttrHeaderState = QStringLiteral("headerState");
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
