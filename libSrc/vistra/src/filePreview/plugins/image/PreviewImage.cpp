/*
 * The image preview plugin for a fixed list of extensions; it forwards loading and display to its
 * Impl. open_file returns true both when the image is already shown and when a decode is still
 * running on the pool. It fits the image to the frame only in the first case, because the pool
 * path fits once its result arrives. close, cancel_loading and set_image each call drop_pending,
 * so a late decode cannot replace what they set.
 */
#include "qel/vistra/PreviewImage.h"

#include "filePreview/plugins/image/PreviewImage_p.h"
#include "qel/Logger.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanel.h"

namespace qel {

PreviewImage::PreviewImage() : impl(std::make_unique<Impl>())
{
    fileExtensions.clear();
    // Bare lowercase extensions, without dot or wildcard.
    for (const char *extension : {"jpg", "jpeg", "png", "gif", "svg", "bmp", "pgm", "ppm", "xbm", "xpm", "ico"})
        fileExtensions.insert(QString::fromLatin1(extension));
}

PreviewImage::~PreviewImage()
{
    if (is_debug())
        logDebug("PreviewImage::~PreviewImage");
}

QWidget *PreviewImage::widget_preview() { return impl->panel; }

std::uint32_t PreviewImage::get_category() const { return CATEGORY_IMAGE; }

void PreviewImage::ini()
{
    if (!impl->ini())
        return;
    impl->viewer->listenerMouseDoubleClick += [this](const XMouseEvent &) {
        logDebug("PreviewImage::ini - img 2 click");
        listener_double_click.fire(this);
    };
}

bool PreviewImage::open_file(const QFileInfo &file)
{
    const QString path = file.absoluteFilePath();
    if (is_debug())
        logDebug("PreviewImage::open_file, <<<$>>>", path);
    switch (impl->load(path)) {
    case Impl::Load::Failed:
        return false;
    case Impl::Load::Pending:
        // Accepted though nothing is shown yet; is_loading stays true until the result arrives or
        // is dropped.
        return true;
    case Impl::Load::Shown:
        break;
    }
    // Only an image already on screen is fitted here.
    impl->fit();
    return true;
}

QFileInfo PreviewImage::file_info() const { return impl->filePath.isEmpty() ? QFileInfo() : QFileInfo(impl->filePath); }

bool PreviewImage::set_mem_file(const XMemFile &mem) { return impl->set_mem_file(mem); }

void PreviewImage::post_first_time_visibilty_action()
{
    logDebug("PreviewImage::post_first_time_visibilty_action");
    // Does nothing before ini has made the viewer.
    if (impl->viewer)
        impl->fit();
}

void PreviewImage::set_background_color(QColor) {}

void PreviewImage::from_node(XNode *) {}

QString PreviewImage::type() const { return QStringLiteral("PreviewImage"); }

QString PreviewImage::name() const { return QStringLiteral("Image"); }

QString PreviewImage::author() const { return AUTHOR_FRAMEWORK; }

QString PreviewImage::toString() const
{
    return QStringLiteral("%1: can handle '%2' ").arg(name(), file_extentions_as_string());
}

void PreviewImage::close()
{
    // A pending decode is cancelled even when there is no viewer to clear.
    impl->drop_pending();
    if (!impl->viewer)
        return;
    impl->viewer->deleteImageData();
    impl->viewer->update();
}

void PreviewImage::cancel_loading()
{
    logDebug("PreviewImage::Impl::cancel_loading");
    impl->drop_pending();
}

XImageViewer *PreviewImage::img_view() { return impl->viewer; }

void PreviewImage::set_image(QImage image)
{
    // A pending file decode must not overwrite the image set here.
    impl->drop_pending();
    if (impl->viewer)
        impl->show(image);
}

void PreviewImage::transformation_fit_in_frame()
{
    if (impl->viewer)
        impl->fit();
}

void PreviewImage::transformation_reset()
{
    if (impl->viewer)
        impl->viewer->on_reset();
}

// True only between the start of a pool decode and its result or a drop_pending.
bool PreviewImage::is_loading() const { return impl->loading; }

} // namespace qel
