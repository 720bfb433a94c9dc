#pragma once

#include "qel/XMemFile.h"
#include "qel/vistra/MemMapModel.h"
#include "qel/vistra/PreviewHex.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace qel {

class XPanel;
class XScrollPane;
namespace hexViewer {
class LineComponent;
}

// The widget tree and the shown content of a PreviewHex: an open file read by
// rows, or a copy of a memory block.
class PreviewHex::Impl
{
public:
    Impl();
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    // False, with an ERROR line, the second time.
    bool ini();
    bool open_file(const QString &path);
    void close_file();
    bool set_mem_file(const XMemFile &mem);
    void set_font_size(int size);
    // One step up ("Zoom+") or down ("Zoom-") within 8..48.
    void zoom(bool in);
    void on_copy_line(const QString &text);

    XPanel *panel = nullptr;
    // The open file, read with pread; -1 when none.
    int fd = -1;
    bool initialised = false;
    QString filePath;
    int fontSize = 16;
    bool drawLines = true;
    hexViewer::LineComponent *lineComponent = nullptr;
    XScrollPane *scrollPane = nullptr;
    hexViewer::MemMapModel model;
    XMemFile memFile;

private:
    QPointer<QWidget> panelAlive;

    void closeDescriptor();
    void applyFont();
    // The model changed: new scroll range, a repaint.
    void refreshView();
    // `keyLine`: the line the keyboard asked about; else the menu is the
    // pointer's and "Copy Line" copies the line under the pointer.
    void on_context_menu(const QPoint &at, const std::optional<QString> &keyLine);
};

} // namespace qel
