/*
 * Shared helpers for the test contexts: they declare and check command-line keys, check that a
 * path is a file or a folder (logging an ERROR if not), build the closing row of a test window and
 * log how long the window took to show. All are static and keep no state. addStatusEndRow builds
 * on addEndRow.
 */
#include "testing/ContextCourse.h"

#include "qel/CommandLine.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"

#include <QFileInfo>
#include <QWidget>

namespace testSorvik {

// An empty list skips declaring that kind of key. The result is 0 on success; otherwise it is
// whatever showExample returns for the usage text.
int ContextCourse::checkKeys(qel::CommandLine &cmd, const QString &mustHave, const QString &optional,
                             const QString &usage)
{
    if (!mustHave.isEmpty())
        cmd.addMustHaveKeys(mustHave);
    if (!optional.isEmpty())
        cmd.addOptionalKeys(optional);
    if (cmd.checkKeys())
        return 0;
    return cmd.showExample(usage, QString());
}

bool ContextCourse::fileExists(const QString &path)
{
    // isFile is false for a folder or for nothing at all, so both cases log the same line.
    if (QFileInfo(path).isFile())
        return true;
    qel::logError("file '$' does not exist", path);
    return false;
}

bool ContextCourse::dirExists(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    qel::logError("dir '$' does not exist", path);
    return false;
}

qel::XButton *ContextCourse::addEndRow(qel::XPanel &row, QWidget *window)
{
    // The spacer takes the free width, which pushes "&end" to the right end of the row.
    row.createSpacer();
    qel::XButton *end = row.createButton(QStringLiteral("&end"));
    *end = [window]() { window->close(); };
    return end;
}

// Builds a new horizontal row inside `content`. The label's Expanding policy makes it, not the
// spacer, take most of the free width.
qel::XLabel *ContextCourse::addStatusEndRow(qel::XPanel &content, QWidget *window)
{
    qel::XPanel *row = content.createPanelHorizontal();
    qel::XLabel *status = row->createLabelGrowable(QString());
    status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    addEndRow(*row, window);
    return status;
}

void ContextCourse::logFirstShown(qel::AbstractWindow &window)
{
    // The listener is given microseconds and formats them as seconds for the log line.
    window.listenerFirstShown += [](std::uint64_t micros) {
        qel::logDebug("needed $ sec for the gui", qel::formatMicrosecond_as_Sec(micros));
    };
}

} // namespace testSorvik
