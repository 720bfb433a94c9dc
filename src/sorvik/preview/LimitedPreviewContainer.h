#pragma once

#include "preview/XContainerPreviews.h"

#include "qel/XFileFilter.h"

#include <unordered_set>

namespace sorvik {

// The container inside a folder preview: its own folder preview is the
// simple one, which gets the container's text-file extensions.
class LimitedPreviewContainer : public XContainerPreviews
{
public:
    using ExtensionSet = std::unordered_set<QString, qel::QHashString>;

    LimitedPreviewContainer();
    ~LimitedPreviewContainer() override;

    void set_text_file_extensions(const ExtensionSet &extensions) { m_textExtensions = extensions; }
    const ExtensionSet &text_file_extensions() const { return m_textExtensions; }

protected:
    AbstractPreviewDir *createPreviewDirectory() override;

private:
    ExtensionSet m_textExtensions;
};

} // namespace sorvik
