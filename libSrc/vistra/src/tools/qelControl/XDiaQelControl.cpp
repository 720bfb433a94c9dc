/*
 * A frameless dialog with a black header, three tabs (General, Logger, QEvent) and a row with OK,
 * Cancel and the version. The General page shows the current global state; the log window and
 * language controls write through at once, while the other values are read by QelControl through
 * getters after OK. The QEvent tab is enabled only while the QEVENT logger bit is set and follows
 * the Logger tab through the shared properties object. The constructor ends by loading the
 * kernel's current event filter into the QEvent tab.
 */
#include "qel/vistra/XDiaQelControl.h"

#include "qel/CommandLine.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QelVersion.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PanelLogger.h"
#include "qel/vistra/PanelQEvents.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSvgWidget.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

#include <QIcon>

namespace qel {

namespace {

// The same QEVENT bit that PanelLogger uses.
constexpr unsigned kQEventBit = 0x400;

// Only these five exact spellings count as true; "True" or "yes" do not.
bool isTrueText(const QString &value)
{
    return value == QLatin1String("true") || value == QLatin1String("TRUE") || value == QLatin1String("on")
        || value == QLatin1String("ON") || value == QLatin1String("1");
}

// The font scale of the configuration root; 100 while there is none.
int currentFontScale()
{
    auto *kernel = KernelGUI::kernelGui();
    return kernel && kernel->getNodeRoot() ? Qelvane::getFontScale() : 100;
}

// A row of the General page: the control, a growable spacer and a disabled
// label that explains it.
XPanel *generalRow(XPanel *page)
{
    XPanel *row = page->createPanelHorizontal();
    row->setMargins(0, 0, 0, 0);
    return row;
}

void explain(XPanel *row, const QString &text)
{
    row->createSpacer();
    row->createLabel(text)->setEnabled(false);
}

} // namespace

XDiaQelControl::XDiaQelControl(QWidget *parent)
    : XDialog(parent, Qt::FramelessWindowHint)
{
    XMainPanel *content = createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);

    XPanel *header = content->createPanelHorizontal();
    header->setBackground(Qt::black);
    header->create<XSvgWidget>(QStringLiteral(":/res/icons/qel/qel-white-black.svg"), QSize(32, 32));
    header->createSpacer(QColor(Qt::transparent));
    labelHeader = header->createLabel(QStringLiteral("Qel Control "));
    labelHeader->setStyleSheet(QStringLiteral(".QLabel{color:white;font-size:22px;background-color:transparent;}"));

    tabs = content->add(new XTabWidget(), true);
    panGeneral = tabs->createPanel(QStringLiteral("General"), Qt::Vertical);
    panLogger = new PanelLogger();
    tabs->addPanel(QStringLiteral("Logger"), panLogger);
    // The Logger tab gets the properties object, so ticking QEVENT reaches the listener added
    // below.
    panLogger->setup(&properties);
    panQEvents = new PanelQEvents();
    tabs->addPanel(QStringLiteral("QEvent"), panQEvents);
    panQEvents->setup();
    setupGeneral();

    // The starting state comes from the current log level; after that the listener follows the
    // ticked value published by the Logger tab.
    tabs->enable_panel(panQEvents, (Logger::getLogLevel() & kQEventBit) != 0);
    properties.listenerProperty += [this](XQelProperty<QString> prop) {
        logDebug("XDiaQelControl::XDiaQelControl, prop:$", prop.toString());
        tabs->enable_panel(panQEvents, prop.getValue().toBool());
    };

    XPanel *buttons = content->createPanelHorizontal();
    // The light icons vanish on the dark background.
    const QString icons
        = KernelGUI::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/") : QStringLiteral(":/res/icons/");
    XButton *ok = buttons->createButton(QIcon(icons + QStringLiteral("apply-ok.svg")), QStringLiteral("OK"));
    XButton *cancel
        = buttons->createButton(QIcon(icons + QStringLiteral("apply-cancel.svg")), QStringLiteral("Cancel"));
    // OK and Cancel give the exec result that QelControl::showControl checks.
    ok->listenerClicked += [this] { accept(); };
    cancel->listenerClicked += [this] { reject(); };
    buttons->createSpacer();
    labelVersion = buttons->createLabel(QStringLiteral("Qelvane ") + QelVersion::getVersion());
    QFont italic = labelVersion->font();
    italic.setItalic(true);
    labelVersion->setFont(italic);
    setWindowTitle(QStringLiteral("Qel Control"));

    // Runs last, because the QEvent rows must already exist to take the filter's ticks.
    map_event_filter_to_gui();
}

XDiaQelControl::~XDiaQelControl() = default;

// The program's arguments are parsed again so that options forced to true on the command line can
// disable the matching checkbox.
void XDiaQelControl::setupGeneral()
{
    CommandLine line;
    line.fromMain(Kernel::argc, Kernel::argv);

    XPanel *row = generalRow(panGeneral);
    cbLogWindow = row->createCheckBox(QStringLiteral("&Log Window"), XLogWindow::isLogShown());
    // The log window is shown or hidden at once; Cancel does not undo this.
    cbLogWindow->listenerChecked += [](bool on) { XLogWindow::showLog(on, true); };
    explain(row, QStringLiteral("Additional LogWindow - global Hotkey Ctrl + L"));

    row = generalRow(panGeneral);
    cbLayout = row->createCheckBox(QStringLiteral("Lay&out"), XPanel::atomicFlagDrawDebugRect.load());
    // Example: started with QELDEBUG_DRAW_LAYOUT set to on, the Layout box is disabled.
    cbLayout->setEnabled(!isTrueText(line.getString(QStringLiteral("QELDEBUG_DRAW_LAYOUT"))));
    explain(row, QStringLiteral("Draw Borders around XPanels"));

    row = generalRow(panGeneral);
    cbToolsDebug = row->createCheckBox(QStringLiteral("XTools::Debug"), XTools::isDebug());
    cbToolsDebug->setEnabled(!isTrueText(line.getString(QStringLiteral("QELDEBUG_EVENT"))));
    explain(row, QStringLiteral("Set XTools' debug flag"));

    row = generalRow(panGeneral);
    comboFontScale = row->add(new XTypedComboBox<unsigned int>());
    // Offers 100 to 300 in steps of 10, which is 21 entries.
    for (unsigned int scale = 100; scale <= 300; scale += 10)
        comboFontScale->add_value(scale);
    const int scale = currentFontScale();
    // A negative scale is turned into 0 before selecting.
    comboFontScale->select(scale < 0 ? 0U : static_cast<unsigned int>(scale));
    explain(row, QStringLiteral("Set scaling of font"));

    row = generalRow(panGeneral);
    comboLang = row->createComboBox();
    row->createLabel(QStringLiteral("Language"));
    comboLang->set_data(XTools::get_ar_lang(), false);
    comboLang->item_select(XTools::lang, false);
    // XTools::lang changes as soon as a language is picked; showControl later compares it with the
    // value stored in the root node to see whether it changed.
    comboLang->listenerCurrentIndexText += [](const QString &code) {
        logDebug("s:$", code);
        XTools::lang = code;
    };
    explain(row, QStringLiteral("Choose GUI Language"));

    row = generalRow(panGeneral);
    comboStyle = row->createComboBox(QStringLiteral("Style"));
    row->createLabel(QStringLiteral("Style"));
    comboStyle->set_data(std::vector<QString>{QStringLiteral("standard"), QStringLiteral("dark")}, false);
    // Index 1 is "dark" and index 0 is "standard", following the order given to set_data.
    comboStyle->setCurrentIndex(KernelGUI::isQelStyleDark() ? 1 : 0, false);
    explain(row, QStringLiteral("Standard Theme or Dark Theme"));

    panGeneral->createSpacer();
}

// Does nothing when there is no GUI kernel or no event filter.
void XDiaQelControl::map_event_filter_to_gui()
{
    logDebug("XDiaQelControl::map_event_filter_to_gui");
    KernelGUI *kernel = KernelGUI::kernelGui();
    if (kernel && kernel->event_filter())
        panQEvents->fromFilter(kernel->event_filter()->get_what_you_see());
}

} // namespace qel
