#pragma once

#include "win/PanPreview.h"

#include "qel/vistra/PreviewImage.h"

namespace sorvik {

// An image file; zoom is one step of the image view about the mouse.
class PanPreviewImg : public PanPreviewOf<qel::PreviewImage>
{
public:
    QString type_as_string() const override { return QStringLiteral("PanPreviewImg"); }
    void ini() override { ini_shared(); }
    void on_zoom(bool flagZoom) override;
};

} // namespace sorvik
