/*
 * Puts a result panel, set to the full or short mode given, into a test window with a status row.
 * The mode is set before the panel's own setup. Listeners log the selected row, the entry a simple
 * context menu is asked for, and each double click.
 */
#include "testing/basic/pdScan/WinResult.h"

#include "find/PanelResults.h"
#include "testing/ContextCourse.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTableViewClassic.h"

namespace testSorvik {
namespace pdScan {

WinResult::~WinResult() = default;

void WinResult::setup(bool fullMode)
{
    qel::XMainPanel *content = createContentPanel(true);
    panel = content->add(new sorvik::PanelResults(), true);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    panel->setFullMode(fullMode);
    panel->setup();

    status = ContextCourse::addStatusEndRow(*content, this);

    panel->table()->listenerSelectedRow += [](int rowIndex) {
        qel::logDebug("WinResult::setup, row $ selected", rowIndex);
    };
    panel->listenerContextMenuSimple += [](const QFileInfo &fi) {
        qel::logDebug("WinResult::setup, context menu for <$>", qel::qt::toString(fi));
    };
    panel->table()->listenerDoubleClicked += [](const QModelIndex &index) {
        // An invalid index is logged by that name, since its row and column would both be -1.
        qel::logDebug("WinResult::setup, double click <$>",
            index.isValid() ? QStringLiteral("row:%1, column:%2").arg(index.row()).arg(index.column())
                            : QStringLiteral("QModelIndex-not-valid"));
    };
}

} // namespace pdScan
} // namespace testSorvik
