#include "FileManagerLinux.h"

#include "qel/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace qel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

QDBusMessage FileManagerLinux::showMessage(const QString &path)
{
    const QFileInfo info(path);
    const QString method = info.isDir() ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems");
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kObject, kService, method);
    const QStringList uris{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)};
    // The second argument is the start-up notification id; we have none.
    message << uris << QString();
    return message;
}

bool FileManagerLinux::openFolderWithXdgOpen(const QString &path)
{
    const QFileInfo info(path);
    // Absolute, so the single argument starts with '/' and never reads as an option.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const bool started = QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{folder});
    if (!started)
        logError("XTools::showFolderInFileManager, problems to showInfo '$'", path);
    return started;
}

bool FileManagerLinux::show(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolderWithXdgOpen(path);
    const QDBusPendingCall call = bus.asyncCall(showMessage(path));
    // The answer (or the bus's "no such service") arrives later; the GUI thread
    // does not wait for it.
    auto *watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher *w) {
        if (w->isError()) {
            logDebug("XTools::showFolderInFileManager, $: $, xdg-open instead", w->error().name(),
                w->error().message());
            openFolderWithXdgOpen(path);
        }
        w->deleteLater();
    });
    return true;
}

} // namespace qel
