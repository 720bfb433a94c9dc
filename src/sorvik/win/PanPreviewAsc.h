#pragma once

#include "win/PanPreview.h"

#include "qel/vistra/PreviewAscii.h"

namespace sorvik {

// The text of a file; zoom changes the text font by one step.
class PanPreviewAsc : public PanPreviewOf<qel::PreviewAscii>
{
public:
    QString type_as_string() const override { return QStringLiteral("PanPreviewAsc"); }
    void ini() override { ini_shared(); }
    void on_zoom(bool flagZoom) override;
};

} // namespace sorvik
