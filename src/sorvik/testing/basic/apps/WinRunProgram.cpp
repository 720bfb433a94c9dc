/*
 * Builds the program-record test window and starts its record. setup lays out the record's form
 * above a row holding "exec" and "End". on_exec reads the record from the form and hands it to the
 * launcher.
 */
#include "testing/basic/apps/WinRunProgram.h"

#include "data/XApp.h"
#include "data/XAppRunner.h"
#include "win/PanelProgram.h"

#include "qel/Logger.h"
#include "qel/XProcess.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"

namespace testSorvik {

WinRunProgram::~WinRunProgram() = default;

void WinRunProgram::setup()
{
    // A second call keeps the content already built and adds nothing.
    if (panel)
        return;
    qel::XMainPanel *content = createContentPanel(true);
    panel = content->add(new sorvik::PanelProgram(), false);
    content->createSpacer();
    qel::XPanel *row = content->createPanelHorizontal(false);
    buttonExec = row->createButton(QStringLiteral("exec"), QString());
    row->createSpacer();
    buttonEnd = row->createButton(QStringLiteral("End"));
    *buttonExec = [this]() { on_exec(); };
    *buttonEnd = [this]() { close(); };
}

void WinRunProgram::on_exec()
{
    qel::logDebug("WinRunProgram::on_exec");
    qel::XProcess::atomicFlagDebug = true;
    const sorvik::XApp app = panel->get_app();
    sorvik::XAppRunner::start_program(&app);
}

} // namespace testSorvik
