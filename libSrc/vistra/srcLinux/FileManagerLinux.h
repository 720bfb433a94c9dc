#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QDBusMessage;

namespace qel {

// Shows a folder, or a file selected in its folder, in the desktop's file
// manager. The freedesktop file-manager service is asked over the session bus
// without waiting for its answer; when there is no bus, or the service answers
// with an error later, the folder is opened once with a detached "xdg-open".
// Paths travel as file URLs or as one absolute argument, never as options.
// GUI thread.
class VISTRA_EXPORT FileManagerLinux
{
public:
    FileManagerLinux() = delete;

    // True when the request left: the call went out on the session bus, or
    // "xdg-open" started.
    static bool show(const QString &path);

    // The bus call for the path: ShowFolders with the folder's URL for a
    // folder, ShowItems with the entry's URL for anything else.
    static QDBusMessage showMessage(const QString &path);
    // One detached "xdg-open" of the folder (a file's own folder), the
    // absolute path as its only argument.
    static bool openFolderWithXdgOpen(const QString &path);
};

} // namespace qel
