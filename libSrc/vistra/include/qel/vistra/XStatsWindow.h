#pragma once

#include "qel/XAtomic.h"
#include "qel/XTimeSlot_Impl.h"
#include "qel/XTimer.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XToolWindow.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <vector>

namespace qel {

class XButton;
class XCheckBox;
class XLabel;
class XNode;
class XPanel;
class XTableWidget;

// The process-wide timing-statistics window: one table row per timing record of
// XTimeStats, refreshed by hand or by a timer, sortable by header clicks, and
// the switch that turns the recording of timing slots on and off for the whole
// process. At most one exists; it deletes itself when closed and keeps its
// settings in the "XStatsWindow" child of the tools node. GUI thread only.
class VISTRA_EXPORT XStatsWindow : public XToolWindow
{
public:
    struct COLUMN
    {
        enum COLUM_TYPE : int { NUMBER = 0, THREAD = 1, SLOT_TYPE = 2, TIME = 3, DELTA = 4, PERCENT = 5, MESSAGE = 6 };
    };
    struct REFRESH
    {
        enum REFRESH_TYPE : int { AUTOMATIC = 0, MANUAL = 1 };
    };

    ~XStatsWindow() override;
    QString qelType() const override { return QStringLiteral("XStatsWindow"); }

    // ---- process-wide ------------------------------------------------------
    // Closes a visible window, shows a hidden one, builds one when none exists.
    static void toggle_show_stats();
    // True shows (building when needed); false closes an existing window.
    static void set_show(bool show);
    static void hideWin();
    static bool isShown();
    // Marks "visible" false on the "XStatsWindow" child of the existing tools node.
    static void setNodeVisibleFalse();
    // The window, or null: cleared as soon as the window closes.
    static XStatsWindow *getWin() { return win; }

    static QString columnType_toString(int column);
    static int columnType_to_sortType(int column);
    static QString refreshToString(int mode);
    // Column 4 of a slot: "RUNNING", frames per second ("-" for 0 us) or seconds.
    static QString deltaText(bool running, std::uint64_t micros, bool fps);
    // Column 5: the share of the base in percent, 0 for an empty base.
    static QString percentText(std::uint64_t micros, std::uint64_t base);

    // Set before the window is built: it shows the two demonstration buttons.
    static XAtomic<bool> atomicFlagDebug;

    // ---- the window ----------------------------------------------------------
    void refresh();
    // A header click: sort columns change order at the next refresh.
    void sortColumn(int column);

    XTableWidget *getTable() const { return table; }
    const QStringList &getHeaders() const { return headers; }
    XTimer &getTimer() { return timer; }
    XLabel *getSumLabel() const { return labelSum; }
    XCheckBox *getEnable() const { return cbEnable; }
    XCheckBox *getAutoScroll() const { return cbAutoScroll; }
    XCheckBox *getFPS() const { return cbFPS; }
    XButton *getRefresh() const { return btRefresh; }
    XButton *getClear() const { return btClear; }
    XPanel *getRefreshGroup() const { return panRefreshGroup; }
    XPanel *getIntervalPanel() const { return panInterval; }
    XPanel *getButtonPanel() const { return panButton; }
    XTypedComboBox<int> *getIntervalBox() const { return comboInterval; }
    XButtonGroupTyped<REFRESH::REFRESH_TYPE> *getModeGroup() const { return groupMode; }
    bool isAutoScroll() const { return autoScroll; }
    bool isFPS() const { return fps; }
    bool isAscending() const { return ascending; }
    int getSortColumn() const { return sortCol; }

private:
    XStatsWindow();
    void setup(XNode *nTools);
    void setupControls(XPanel *content);
    void restoreSettings();
    void fillTable(const std::vector<XTimeSlot_Impl> &records);
    void onInterval(int seconds);
    void onMode(REFRESH::REFRESH_TYPE mode);
    void onClear();

    XTableWidget *table = nullptr;
    QStringList headers;
    XTimer timer;
    bool autoScroll = true;
    bool fps = false;
    bool ascending = true;
    int sortCol = 0;

    XLabel *labelSum = nullptr;
    XCheckBox *cbEnable = nullptr;
    XCheckBox *cbAutoScroll = nullptr;
    XCheckBox *cbFPS = nullptr;
    XButton *btRefresh = nullptr;
    XButton *btClear = nullptr;
    XPanel *panRefreshGroup = nullptr;
    XPanel *panInterval = nullptr;
    XPanel *panButton = nullptr;
    XTypedComboBox<int> *comboInterval = nullptr;
    XButtonGroupTyped<REFRESH::REFRESH_TYPE> *groupMode = nullptr;

    // The tools node of the running program; null without a configuration.
    static XNode *toolsNode(bool create);

    static XStatsWindow *win;
};

} // namespace qel
