#pragma once

#include "qel/XEventListener.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

namespace qel {

// Local files dropped on a widget T reach four listener lists. T forwards Qt's
// drop, drag-enter, drag-leave and drag-move handlers to the x_ operations.
template <typename T>
class XDropperFiles
{
public:
    // The widget accepts drops from now on.
    explicit XDropperFiles(T *widget) : m_dropWidget(widget)
    {
        if (m_dropWidget)
            static_cast<QWidget *>(m_dropWidget)->setAcceptDrops(true);
    }
    XDropperFiles(const XDropperFiles &) = delete;
    XDropperFiles &operator=(const XDropperFiles &) = delete;
    XDropperFiles &operator=(XDropperFiles &&other) noexcept
    {
        m_dropWidget = other.m_dropWidget;
        listenerDropFiles.exchangeEntries(other.listenerDropFiles);
        listenerDropFile.exchangeEntries(other.listenerDropFile);
        listenerDropFileInfo.exchangeEntries(other.listenerDropFileInfo);
        listenerDropFileInfos.exchangeEntries(other.listenerDropFileInfos);
        return *this;
    }
    virtual ~XDropperFiles() = default;

    XEventListener<std::function<void(const std::vector<QString> &)>> listenerDropFiles;
    XEventListener<std::function<void(const QString &)>> listenerDropFile;
    XEventListener<std::function<void(const QFileInfo &)>> listenerDropFileInfo;
    XEventListener<std::function<void(const std::vector<QFileInfo> &)>> listenerDropFileInfos;

protected:
    // A drop without URLs is refused. URLs that are no local files, and local
    // names that are blank, are skipped; the lists fire only when a name is left:
    // first name, all names, first info, all infos.
    virtual void x_dropEvent(QDropEvent *e)
    {
        const QMimeData *data = e ? e->mimeData() : nullptr;
        if (!data || !data->hasUrls())
            return;
        std::vector<QString> names;
        std::vector<QFileInfo> infos;
        for (const QUrl &url : data->urls()) {
            const QString name = url.toLocalFile().trimmed();
            if (name.isEmpty())
                continue;
            names.push_back(name);
            infos.emplace_back(name);
        }
        e->acceptProposedAction();
        if (names.empty())
            return;
        listenerDropFile.fire(names.front());
        listenerDropFiles.fire(names);
        listenerDropFileInfo.fire(infos.front());
        listenerDropFileInfos.fire(infos);
    }
    virtual void x_dragEnterEvent(QDragEnterEvent *e)
    {
        if (e)
            e->acceptProposedAction();
    }
    virtual void x_dragLeaveEvent(QDragLeaveEvent *e)
    {
        if (e)
            e->accept();
    }
    virtual void x_dragMoveEvent(QDragMoveEvent *e)
    {
        if (e)
            e->accept();
    }

    T *m_dropWidget = nullptr;
};

} // namespace qel
