#pragma once

#include "win/PanPreview.h"

#include "qel/vistra/PreviewXml.h"

namespace sorvik {

// An XML file as a tree; zoom changes the tree's font by one step.
class PanPreviewXml : public PanPreviewOf<qel::PreviewXml>
{
public:
    QString type_as_string() const override { return QStringLiteral("PanPreviewXml"); }
    void ini() override { ini_shared(); }
    void on_zoom(bool flagZoom) override;
};

} // namespace sorvik
