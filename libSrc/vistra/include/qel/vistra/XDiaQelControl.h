/*
 * Declares the developer control dialog: a framework dialog holding tabs, a general panel, logger
 * and event panels, header and version labels, three check boxes and three combo boxes, each
 * reachable through a getter so callers can read or drive it. Every widget pointer starts null.
 */
#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XProperties.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QString>

namespace qel {

class PanelLogger;
class PanelQEvents;
class XCheckBox;
class XComboBox;
class XLabel;
class XPanel;
class XTabWidget;

// The developer control dialog: panel borders, toolbox debug flag, log level
// mask, event-filter debugging, language, style and font scale of the running
// process. QelControl::showControl runs it and applies it. GUI thread only.
class VISTRA_EXPORT XDiaQelControl : public XDialog
{
public:
    // The parent has no default here, unlike XDialog's constructor.
    explicit XDiaQelControl(QWidget *parent);
    ~XDiaQelControl() override;
    QString qelType() const override { return QStringLiteral("XDiaQelControl"); }

    void map_event_filter_to_gui();

    XTabWidget *getTabs() const { return tabs; }
    XPanel *getGeneral() const { return panGeneral; }
    PanelLogger *getLogger() const { return panLogger; }
    PanelQEvents *getQEvents() const { return panQEvents; }
    XLabel *getHeaderLabel() const { return labelHeader; }
    XLabel *getVersionLabel() const { return labelVersion; }
    XCheckBox *getLogWindow() const { return cbLogWindow; }
    XCheckBox *getLayout() const { return cbLayout; }
    XCheckBox *getToolsDebug() const { return cbToolsDebug; }
    // Its items carry unsigned int values.
    XTypedComboBox<unsigned int> *getFontScale() const { return comboFontScale; }
    XComboBox *getLanguage() const { return comboLang; }
    XComboBox *getStyle() const { return comboStyle; }
    // The only getter that hands out a non-const reference, so a caller can change the stored
    // string properties in place.
    XProperties<QString> &getProperties() { return properties; }

private:
    void setupGeneral();

    XProperties<QString> properties;
    XTabWidget *tabs = nullptr;
    XPanel *panGeneral = nullptr;
    PanelLogger *panLogger = nullptr;
    PanelQEvents *panQEvents = nullptr;
    XLabel *labelHeader = nullptr;
    XLabel *labelVersion = nullptr;
    XCheckBox *cbLogWindow = nullptr;
    XCheckBox *cbLayout = nullptr;
    XCheckBox *cbToolsDebug = nullptr;
    // Typed on unsigned int, matching getFontScale.
    XTypedComboBox<unsigned int> *comboFontScale = nullptr;
    XComboBox *comboLang = nullptr;
    XComboBox *comboStyle = nullptr;
};

} // namespace qel
