#pragma once

#include "qel/vistra/XThumbObject.h"

#include <memory>
#include <mutex>

namespace qel {

// An SVG drawing rendered into the thumbnail reduced by the margins (the
// folder symbol is one). Each object owns its renderer; a copy makes its own
// and loads it again.
class VISTRA_EXPORT XThumb_SVG : public XThumbObject
{
public:
    XThumb_SVG(const QString &path, const QSize &size);
    XThumb_SVG(const XThumb_SVG &other);
    XThumb_SVG &operator=(const XThumb_SVG &other);
    ~XThumb_SVG() override;

    bool load() override;
    void draw(XPainter &painter, const QRect &rect) override;
    bool can_be_cached() const override { return true; }

private:
    std::unique_ptr<QSvgRenderer> svgRenderer;
    std::mutex drawMutex;
};

} // namespace qel
