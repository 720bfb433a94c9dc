/*
 * Builds the hex preview's panel, a scroll pane and a LineComponent that draws rows from a
 * MemMapModel. A file is opened read-only and non-blocking and checked again to be a regular,
 * non-empty file. Its descriptor then goes to the model, which reads rows on demand, while Impl
 * alone closes it. A memory block is copied into memFile, and the model points at that copy's
 * bytes. The wheel, the context menu and set_font_size change fontSize; each change reapplies the
 * font and row height and refreshes the scroll range.
 */
#include "filePreview/plugins/hex/PreviewHex_p.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XWheelEvent.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

PreviewHex::Impl::Impl() = default;

PreviewHex::Impl::~Impl()
{
    // The rows point into this object and its callbacks into it: a view
    // that outlives the preview would paint and call into freed memory.
    delete panelAlive.data();
    // The model forgets the descriptor before it is closed, so it never holds a closed one.
    model.clear();
    closeDescriptor();
}

void PreviewHex::Impl::closeDescriptor()
{
    // Safe to call repeatedly: fd is -1 after the first call.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool PreviewHex::Impl::ini()
{
    if (initialised) {
        logError("PreviewHex::Impl::ini - already initialized");
        return false;
    }
    initialised = true;
    panel = new XPanel(Qt::Vertical);
    // The QPointer turns null if the panel is destroyed elsewhere, and the destructor's delete of
    // null then does nothing.
    panelAlive = panel;
    panel->setObjectName(QStringLiteral("PreviewHex"));
    panel->setMargins(0, 0, 0, 0);
    lineComponent = new hexViewer::LineComponent;

    lineComponent->listenerMousePressRight += [this](const XMouseEvent &e) {
        // Consumed so the press opens only this menu.
        e.setConsumed(true);
        on_context_menu(e.posGlobal(), std::nullopt);
    };
    lineComponent->listenerMenuKey += [this] {
        // From the keyboard the menu sits below the top row, and "Copy Line" copies that row's
        // text.
        on_context_menu(XTools::menu_pos_below(lineComponent, lineComponent->top_row_rect()),
            lineComponent->top_row_text());
    };
    lineComponent->set_draw_lines(drawLines);
    // Sets the font and row height from the current fontSize, which set_font_size may have stored
    // before ini.
    applyFont();

    scrollPane = panel->add(new XScrollPane(lineComponent), true);
    scrollPane->showScrollBarHorizontal(false);

    // Control plus wheel zooms, the plain wheel moves one row. Taken where the
    // wheel turns, so nothing between the rows and the panel can swallow it.
    lineComponent->listenerWheel += [this](const XWheelEvent &e) {
        if (e.delta() == 0)
            return;
        e.setConsumed(true);
        if (e.isControl())
            zoom(e.isPositive());
        else
            scrollPane->scrollRelative(e.isPositive() ? -1 : 1);
    };
    lineComponent->listenerDropFileInfo += [this](const QFileInfo &info) {
        logDebug("---------------fi:$", info.filePath());
        // A dropped file replaces the current content, as any open_file does.
        open_file(info.absoluteFilePath());
    };
    return true;
}

void PreviewHex::Impl::applyFont()
{
    lineComponent->setFont(XTools::getMonoFont(fontSize));
    // The row is 2 pixels taller than the font: 16 gives 18.
    lineComponent->set_row_height(fontSize + 2);
}

void PreviewHex::Impl::refreshView()
{
    if (!scrollPane)
        return;
    scrollPane->updateScrollDimension();
    lineComponent->update();
}

bool PreviewHex::Impl::open_file(const QString &path)
{
    // The old content goes first, so a failed open leaves an empty view rather than the previous
    // file.
    model.clear();
    closeDescriptor();
    if (!lineComponent) {
        logError("PreviewHex::Impl::open_file, ini was not called");
        return false;
    }
    lineComponent->set_model(&model);
    // Shows the empty model at once, before any check can fail.
    refreshView();

    if (QFileInfo(path).isDir()) {
        logDebug("PreviewHex::Impl::open_file, directory ! [$]", path);
        return false;
    }
    // A FIFO or a device has size 0 here as well, so it is never opened.
    if (getFileLength(path) <= 0) {
        logError("PreviewHex::Impl, file '$' sz == 0", path);
        return false;
    }
    filePath = path;
    // Non-blocking: should the name have become a FIFO since the size test,
    // the open must not wait for a writer.
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        logError("PreviewHex::Impl, cannot read file '$' ", path);
        return false;
    }
    struct stat st {};
    // Checked again on the open descriptor, since the name may point elsewhere than at the size
    // test.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        logError("PreviewHex::Impl, after open, file '$' sz == 0", path);
        // A rejected file does not keep its descriptor open.
        closeDescriptor();
        return false;
    }
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size > hexViewer::MemMapModel::LIMIT) {
        logWarn("private_PreviewHex::open_file, actuall HexViewer Limit is 2 GB - we cannot show:$",
            formatBytes(static_cast<double>(size)));
        // Only the first LIMIT bytes are shown.
        size = hexViewer::MemMapModel::LIMIT;
    }
    model.set_file(fd, size, path);
    scrollPane->updateScrollDimension();
    // One page is size/30, at least 20: a 3000-byte file gets 100, a 300-byte one 20.
    scrollPane->set_scroll_page_step_v(static_cast<int>(std::max<std::uint64_t>(size / 30, 20)));
    scrollPane->scrollToPosV(0);
    lineComponent->update();
    return true;
}

void PreviewHex::Impl::close_file()
{
    logDebug("PreviewHex::Impl::close_file");
    model.clear();
    closeDescriptor();
    // The empty XMemFile has no bytes, and set_mem then leaves the model empty.
    memFile = XMemFile();
    model.set_mem(memFile.mem(), memFile.length());
    refreshView();
}

bool PreviewHex::Impl::set_mem_file(const XMemFile &mem)
{
    if (!lineComponent) {
        logError("PreviewHex::Impl::set_mem_file, ini was not called");
        return false;
    }
    // The model points into this copy rather than into the caller's object.
    memFile = mem;
    model.set_mem(memFile.mem(), memFile.length());
    lineComponent->set_model(&model);
    refreshView();
    return true;
}

void PreviewHex::Impl::set_font_size(int size)
{
    // Outside 8..64 the size is logged and ignored; zoom keeps a narrower range.
    if (size < 8 || size > 64) {
        logError("private_PreviewHex::set_font_size, szFont:$", size);
        return;
    }
    fontSize = size;
    // Before ini the size is only stored; ini applies it.
    if (!lineComponent)
        return;
    applyFont();
    refreshView();
}

void PreviewHex::Impl::zoom(bool in)
{
    // Zooming in stops at 48 and out at 8; one step moves 16 to 17 or 15.
    if (in ? fontSize >= 48 : fontSize <= 8)
        return;
    fontSize += in ? 1 : -1;
    applyFont();
    refreshView();
}

void PreviewHex::Impl::on_copy_line(const QString &text)
{
    logDebug("private_PreviewHex::on_copy_line <$>", text);
    XClipboard::setText(text);
}

void PreviewHex::Impl::on_context_menu(const QPoint &at, const std::optional<QString> &keyLine)
{
    logDebug("private_PreviewHex::on_context_menu");
    XMenu menu(lineComponent);
    XAction *zoomIn = menu.createAction(QStringLiteral("Zoom+"));
    XAction *zoomOut = menu.createAction(QStringLiteral("Zoom-"));
    menu.addSeparator();
    XAction *copy = menu.createAction(QStringLiteral("Copy Line"));
    *zoomIn += [this] { zoom(true); };
    *zoomOut += [this] { zoom(false); };
    *copy += [this, keyLine] { on_copy_line(keyLine ? *keyLine : lineComponent->mouse_over_text()); };
    // Returns only after the menu closes, so the actions are no longer used when they are deleted.
    XNestedLoop::exec(menu, at);
    // The actions belong to the component; they go with the menu.
    delete zoomIn;
    delete zoomOut;
    delete copy;
}

} // namespace qel
