#pragma once

#include "config/WinSorvikConfig.h"
#include "qel/vistra/XDialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qel {
class XButton;
class XCheckBox;
class XComboBox;
class XLabel;
class XLineEdit;
class XPanel;
class XPlainTextEdit;
class XTabWidget;
template <typename T>
class XTypedComboBox;
template <typename E>
class XButtonGroupTyped;
} // namespace qel

namespace sorvik {

// The modal settings dialog: edits a working copy of a configuration record
// on the tabs General, Tree, Filter and Text View, and offers the interface
// language, the font scale and the dark theme beside it. OK copies the
// controls into the copy (set_cfg_from_gui); the caller takes it over with
// get_cfg. A stored number that none of a list's entries shows is added to
// that list, so OK keeps it. GUI thread only.
class DiaSorvikConfig : public qel::XDialog
{
public:
    using NumberList = qel::XTypedComboBox<std::uint32_t>;
    enum LinePos : int { LI_OFF = 0, LI_TOP_RIGHT = 1, LI_BOTTOM_RIGHT = 2 };

    explicit DiaSorvikConfig(QWidget *parent = nullptr);
    ~DiaSorvikConfig() override;

    // Title, working copy, tabs, buttons and every control's value; once.
    void setup(const WinSorvikConfig &record);
    void set_cfg_from_gui();
    WinSorvikConfig get_cfg() const { return cfg; }
    int font_scale() const;

    // The edited record after OK; after Cancel the constructor values with a
    // countThreads of 0.
    static WinSorvikConfig run(QWidget *parent, const WinSorvikConfig &record);

    // Asks for a folder (parent, title, start folder); an empty answer is none.
    // Empty: the system folder chooser. Tests put their answers here.
    static std::function<QString(QWidget *, const QString &, const QString &)> chooseFolder;

    // ---- the controls, for callers that drive the dialog ----------------------
    qel::XTabWidget *tabs = nullptr;
    NumberList *comboThreads = nullptr;
    NumberList *comboScale = nullptr;
    NumberList *comboFontSizeHex = nullptr;
    qel::XCheckBox *cbStatusBar = nullptr;
    qel::XCheckBox *cbPropAutoLoad = nullptr;
    NumberList *comboAutoLoadMB = nullptr;
    qel::XCheckBox *cbDarkTheme = nullptr;
    qel::XCheckBox *cbCtrl = nullptr;
    qel::XCheckBox *cbShift = nullptr;
    qel::XCheckBox *cbAlt = nullptr;
    qel::XCheckBox *cbReadOnly = nullptr;
    qel::XComboBox *comboLang = nullptr;
    qel::XCheckBox *cbConfirmQuit = nullptr;

    qel::XCheckBox *cbTreeDateSize = nullptr;
    qel::XCheckBox *cbTreeMouseOverInfo = nullptr;
    qel::XCheckBox *cbTreeDirOnly = nullptr;
    qel::XPanel *panelHide = nullptr;
    qel::XPlainTextEdit *editFilter = nullptr;
    qel::XCheckBox *cbUseFilter = nullptr;
    qel::XButton *btAddFilter = nullptr;
    qel::XButton *btClearFilter = nullptr;
    qel::XCheckBox *cbUseStartFolder = nullptr;
    qel::XButton *btStartFolder = nullptr;
    qel::XLineEdit *editStartFolder = nullptr;
    qel::XCheckBox *cbUseRootFolder = nullptr;
    qel::XButton *btRootFolder = nullptr;
    qel::XLineEdit *editRootFolder = nullptr;

    // One per filter switch, in the Filter tab's order, with the switch's bit.
    struct FilterSwitch
    {
        std::uint32_t bit = 0;
        qel::XLabel *title = nullptr;
        qel::XCheckBox *box = nullptr;
    };
    std::vector<FilterSwitch> filterSwitches;
    NumberList *comboScope = nullptr;
    qel::XLabel *labelRegEx = nullptr;
    qel::XCheckBox *cbRegEx = nullptr;

    qel::XPlainTextEdit *editExt = nullptr;
    NumberList *comboFontSize = nullptr;
    qel::XCheckBox *cbRuler = nullptr;
    qel::XCheckBox *cbAutoWrap = nullptr;
    qel::XButtonGroupTyped<LinePos> *groupLinePos = nullptr;

    qel::XButton *btOK = nullptr;
    qel::XButton *btCancel = nullptr;

private:
    void setup_general(qel::XPanel *page);
    void setup_tree(qel::XPanel *page);
    void setup_filter(qel::XPanel *page);
    void setup_text_view(qel::XPanel *page);
    void on_add_filter();
    void on_clear_filter();
    void on_select_folder(bool root);
    static QString ask_folder(QWidget *parent, const QString &title, const QString &start);

    WinSorvikConfig cfg;
    // The language the list opened on.
    QString m_langShown;
    bool m_setUp = false;
};

} // namespace sorvik
