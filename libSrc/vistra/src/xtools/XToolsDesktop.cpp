#include "qel/vistra/XTools.h"

#include "FileManagerLinux.h"
#include "qel/Logger.h"
#include "qel/vistra/XNestedLoop.h"

#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qel {

bool XTools::showFolderInFileManager(const QString &path)
{
    return FileManagerLinux::show(path);
}

bool XTools::open_file_with_default_program(const QString &path)
{
    logDebug("XTools::open_file_with_default_program, <<<$>>>", path);
    // A local-file URL of the absolute path: "#", "?", "%" or "name:" in a file
    // name stay part of the name instead of making a fragment, query or scheme.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!QDesktopServices::openUrl(url)) {
        logError("XTools::open_file_with_default_program, <<<$>>> does not work!", path);
        return false;
    }
    return true;
}

bool XTools::open_file_with_default_program(const QFileInfo &info)
{
    return open_file_with_default_program(info.absoluteFilePath());
}

Qt::DropAction XTools::drop_file(QWidget *source, const QFileInfo &info)
{
    if (!info.exists())
        return Qt::IgnoreAction;
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(info.absoluteFilePath())});
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    // Under the close guard: a close of the source's window waits for the
    // drag, which it cancels; neither the drag nor the source is used after.
    const Qt::DropAction action = XNestedLoop::exec(drag, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    logDebug("drop_file, drop *** action:$", drop_action_to_string(action));
    return action;
}

Qt::DropAction XTools::drop_file(QWidget *source, const QString &path)
{
    return drop_file(source, QFileInfo(path));
}

} // namespace qel
