#pragma once

#include <QString>

class QWidget;

namespace qel {
class AbstractWindow;
class CommandLine;
class XButton;
class XLabel;
class XPanel;
} // namespace qel

namespace testSorvik {

// The steps every test context of the program shares: its keys, the check of
// a named file or folder, the "&end" row and the time the window took to show.
class ContextCourse
{
public:
    // Declares the keys (comma lists). 0 when every must-have key is there and
    // no help was asked; otherwise the usage example is logged and its code (6)
    // returned, which the context returns in turn.
    static int checkKeys(qel::CommandLine &cmd, const QString &mustHave, const QString &optional,
                         const QString &usage);
    // False, with the ERROR line "file '<path>' does not exist" (or "dir ..."),
    // when nothing of that kind is there; the context then returns 4.
    static bool fileExists(const QString &path);
    static bool dirExists(const QString &path);
    // The last row of a test window: a spacer and "&end", which closes `window`.
    static qel::XButton *addEndRow(qel::XPanel &row, QWidget *window);
    // A last row that starts with a status label taking the free width; returns the label.
    static qel::XLabel *addStatusEndRow(qel::XPanel &content, QWidget *window);
    // Logs "needed $ sec for the gui" at DEBUG when the window first shows.
    static void logFirstShown(qel::AbstractWindow &window);
};

} // namespace testSorvik
