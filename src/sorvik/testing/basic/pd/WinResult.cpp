/*
 * Puts a result panel and a status row into a test window. Three listeners log the row the user
 * selects and the entry a context menu is asked for, once as a plain file and once as a search
 * result.
 */
#include "testing/basic/pd/WinResult.h"

#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "testing/ContextCourse.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTableViewClassic.h"

namespace testSorvik {
namespace pd {

WinResult::~WinResult() = default;

void WinResult::setup()
{
    qel::XMainPanel *content = createContentPanel(true);
    panel = content->add(new sorvik::PanelResults(), true);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    // The listeners below are attached only after this setup, which runs once the panel sits in
    // the content with its size policy.
    panel->setup();

    status = ContextCourse::addStatusEndRow(*content, this);

    panel->table()->listenerSelectedRow += [](int rowIndex) {
        qel::logDebug("ROW SEL - RESULT");
        qel::logDebug("WinResult::setup, row $ selected", rowIndex);
    };
    panel->listenerContextMenuSimple += [](const QFileInfo &fi) {
        qel::logDebug("WinResult::setup, context menu for <$>", qel::qt::toString(fi));
    };
    panel->listenerContextMenu += [](const sorvik::FileResult &result) {
        qel::logDebug("WinResult::setup, context menu for <$>", result.toString());
    };
}

} // namespace pd
} // namespace testSorvik
