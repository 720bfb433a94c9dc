#pragma once

#include "win/PanPreview.h"

#include "qel/vistra/PreviewHex.h"

namespace sorvik {

// The bytes of any file: the window's fallback, never picked by itself.
// Zoom changes the row font by one pixel, between 6 and 64; sizes the hex
// preview does not take (below 8) are not handed on.
class PanPreviewHex : public PanPreviewOf<qel::PreviewHex>
{
public:
    QString type_as_string() const override { return QStringLiteral("PanPreviewHex"); }
    void ini() override { ini_shared(); }
    bool is_fallback() const override { return true; }
    void on_zoom(bool flagZoom) override;

    // The size one step larger or smaller, held between 6 and 64.
    static int next_font_size(int size, bool larger);
};

} // namespace sorvik
