/*
 * Supplies the container's folder preview: a new simple folder preview, given the container's
 * text-file extensions at the moment it is made.
 */
#include "preview/LimitedPreviewContainer.h"

#include "preview/PreviewDirSimple.h"

namespace sorvik {

LimitedPreviewContainer::LimitedPreviewContainer() = default;

LimitedPreviewContainer::~LimitedPreviewContainer() = default;

AbstractPreviewDir *LimitedPreviewContainer::createPreviewDirectory()
{
    auto *dir = new PreviewDirSimple;
    dir->set_text_file_extensions(m_textExtensions);
    return dir;
}

} // namespace sorvik
