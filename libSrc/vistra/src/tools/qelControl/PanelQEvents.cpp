/*
 * Lists every known QEvent type as a PE row inside a vertical scroll area. A header holds an
 * enable box, a white/black mode combo, All and None buttons and a Tree box. The mode decides
 * which of each row's two checkboxes is active: onMode enables that column, tickAll and a click on
 * a row act only on it, and toFilter reads only it. toFilter and fromFilter convert between these
 * controls and an XFilterQEvents. setup must run first, because it creates the controls and rows
 * that every other method uses.
 */
#include "qel/vistra/PanelQEvents.h"

#include "qel/Logger.h"
#include "qel/vistra/PE.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

namespace qel {

PanelQEvents::PanelQEvents()
    : XPanel(Qt::Vertical)
{
}

PanelQEvents::~PanelQEvents() = default;

void PanelQEvents::setup()
{
    logDebug("PanelQEvent::setup");
    // Stretching in both directions lets the list take whatever room the tab leaves, but never
    // less than 60 pixels.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setMinimumHeight(60);

    XPanel *header = createPanelHorizontal();
    header->setMargins(0, 0, 0, 0);
    header->setSpacing(10);
    cbEnable = header->createCheckBox(QStringLiteral("Enable Debug QEvents"), false);
    comboMode = header->add(new XTypedComboBox<BW>());
    comboMode->add_value(WHITE, QStringLiteral("White List"));
    comboMode->add_value(BLACK, QStringLiteral("Black List"));
    btAll = header->createButton(QStringLiteral("All"));
    btNone = header->createButton(QStringLiteral("None"));
    header->createSpacer();
    header->createLabel(QStringLiteral("Tree"));
    cbTree = header->createCheckBox(QString(), false);
    comboMode->listenerValue += [this](BW value) { onMode(value); };
    btAll->listenerClicked += [this] { tickAll(true); };
    btNone->listenerClicked += [this] { tickAll(false); };

    scroll = add(new XVScrollPanel(), true);
    XPanel *inner = scroll->panelChildren();
    inner->setMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    // The table is a std::map: ascending type numbers.
    for (const auto &entry : XTools::qevent_map_info()) {
        auto *row = new PE();
        row->setup(static_cast<int>(entry.first), entry.second);
        inner->add_widget(row);
        rows.push_back(row);
        // A press anywhere on a row toggles that row's box in the current mode's column.
        row->listenerMousePress += [this, row](const XMouseEvent &e) {
            logDebug("XPanel@$, press ev:$", row->objectName(), e.toString());
            XCheckBox *box = row->getBox(mode);
            box->setChecked(!box->isChecked());
        };
    }

    // White list is the starting mode, and the white boxes are enabled here as well.
    comboMode->select(WHITE);
    for (PE *row : rows)
        row->getWhite()->setEnabled(true);
}

// The other column is only disabled; its ticks are kept and come back if the mode is switched
// again.
void PanelQEvents::onMode(BW newMode)
{
    mode = newMode;
    for (PE *row : rows) {
        row->getWhite()->setEnabled(mode == WHITE);
        row->getBlack()->setEnabled(mode == BLACK);
    }
}

// Only the current mode's column changes; the other column keeps its ticks.
void PanelQEvents::tickAll(bool on)
{
    for (PE *row : rows)
        row->getBox(mode)->setChecked(on);
}

// Example: in white mode with Enable and Tree ticked and rows 12 and 13 ticked, output is ON |
// HIERARCHY, flagWhiteList is true and types is {12, 13}; ticks in the black column are ignored.
XFilterQEvents PanelQEvents::toFilter() const
{
    XFilterQEvents filter;
    int output = XFilterQEvents::DEBUG_OUTPUT_NONE;
    if (cbEnable->isChecked())
        output = cbTree->isChecked() ? (XFilterQEvents::DEBUG_OUTPUT_ON | XFilterQEvents::DEBUG_OUTPUT_HIERARCHY)
                                     : XFilterQEvents::DEBUG_OUTPUT_ON;
    filter.debugOutput.store(output);
    filter.flagWhiteList.store(mode == WHITE);
    for (const PE *row : rows) {
        if (row->getBox(mode)->isChecked())
            filter.types.insert(row->getType());
    }
    return filter;
}

// Only sets ticks and never clears them, so boxes ticked earlier stay ticked. The mode combo is
// selected last, after the column matching the filter's list flag has been filled.
void PanelQEvents::fromFilter(const XFilterQEvents &filter)
{
    const bool white = filter.flagWhiteList.load();
    for (PE *row : rows) {
        if (filter.types.count(row->getType()) != 0)
            (white ? row->getWhite() : row->getBlack())->setChecked(true);
    }
    const int output = filter.debugOutput.load();
    cbTree->setChecked((output & XFilterQEvents::DEBUG_OUTPUT_HIERARCHY) != 0);
    // Any positive output value counts as enabled, whichever bits it has.
    cbEnable->setChecked(output > 0);
    comboMode->select(white ? WHITE : BLACK);
}

} // namespace qel
