/*
 * The hex-dump preview plugin: it accepts every file and forwards nearly all work to its Impl. ini
 * must run before files or memory blocks are shown, because it builds the panel and line
 * component. It also applies dark colours under a dark style and turns double-clicks on the panel
 * into listener_double_click. Colour, image and font setters tolerate a missing component, falling
 * back to defaults, an error line or a stored value.
 */
#include "qel/vistra/PreviewHex.h"

#include "filePreview/plugins/hex/PreviewHex_p.h"
#include "qel/Logger.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

namespace qel {

PreviewHex::PreviewHex() : impl(std::make_unique<Impl>())
{
    fileExtensions.clear();
    // "*" becomes the only pattern; can_handle_file likewise accepts any file.
    fileExtensions.insert(QStringLiteral("*"));
}

PreviewHex::~PreviewHex()
{
    if (is_debug())
        logDebug("PreviewHex::~PreviewHex");
}

QWidget *PreviewHex::widget_preview() { return impl->panel; }

std::uint32_t PreviewHex::get_category() const { return CATEGORY_HEX; }

void PreviewHex::ini()
{
    // A second ini returns false, so listeners are not attached twice.
    if (!impl->ini())
        return;
    if (XTools::isQelStyleDark())
        impl->lineComponent->set_colors(HexViewColors::dark());
    impl->panel->listenerMouseDoubleClick += [this](const XMouseEvent &) { listener_double_click.fire(this); };
}

bool PreviewHex::can_handle_file(const QFileInfo &) const { return true; }

bool PreviewHex::open_file(const QFileInfo &file)
{
    if (is_debug())
        logDebug("PreviewHex::open_file, <<<$>>>", file.filePath());
    // The absolute path becomes Impl's filePath, which file_info reports.
    return impl->open_file(file.absoluteFilePath());
}

// No open file gives a default QFileInfo rather than one built from an empty path.
QFileInfo PreviewHex::file_info() const { return impl->filePath.isEmpty() ? QFileInfo() : QFileInfo(impl->filePath); }

bool PreviewHex::set_mem_file(const XMemFile &mem) { return impl->set_mem_file(mem); }

QString PreviewHex::type() const { return QStringLiteral("PreviewHex"); }

QString PreviewHex::name() const { return QStringLiteral("Hex"); }

QString PreviewHex::author() const { return AUTHOR_FRAMEWORK; }

QString PreviewHex::toString() const { return QStringLiteral("%1: can handle *").arg(name()); }

void PreviewHex::close() { impl->close_file(); }

void PreviewHex::set_font_size(int size)
{
    logDebug("PreviewHex::set_font_size, szFont:$", size);
    impl->set_font_size(size);
}

// Known before ini, since Impl stores sizes it cannot yet apply.
int PreviewHex::font_size() const { return impl->fontSize; }

HexViewColors PreviewHex::colors() const
{
    // Default colours until ini has created the component.
    return impl->lineComponent ? impl->lineComponent->colors() : HexViewColors();
}

void PreviewHex::set_colors(const HexViewColors &colours)
{
    if (impl->lineComponent)
        impl->lineComponent->set_colors(colours);
}

void PreviewHex::set_svg_default_image(const QString &path)
{
    if (!impl->lineComponent) {
        logError("PreviewHex::set_svg_default_image, ini was not called, <<<$>>>", path);
        return;
    }
    impl->lineComponent->set_svg_default_image(path);
}

} // namespace qel
