#pragma once

#include <QString>
#include <QStringList>

namespace qel {
class KernelGUI;
} // namespace qel

// The two file selection contexts: "dialogs.selectFile.pluginTest" (the
// dialog also with the ".xyz" preview of PreviewXYZ) and "dia.selFile" (the
// dialog's static and object forms). Each is a test window whose buttons run
// a dialog and whose label shows the chosen path or "CANCELLED SELECTION".
namespace testVistra {

// With --select PATH the custom dialog opens at once on that entry.
int test_selectFile_pluginTest(qel::KernelGUI &kernel);

} // namespace testVistra

namespace testSorvik {

// With --dir or --select the third dialog opens at once, in that folder or
// on that entry (screenshots, tests).
int test_dia_selFile(qel::KernelGUI &kernel);

// The name filters the two contexts offer.
struct SelectFileFilters
{
    static const QString textLong;
    static const QString textShort;
    static const QString image;
    static const QString any;
    static const QString xyz;
};

} // namespace testSorvik
