#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Component.h"

namespace qel {
namespace LW {

// Transparent filler that takes the spare room (grows both ways when made).
class VISTRA_EXPORT Spacer : public Component
{
public:
    Spacer();

    QString toString() const override;
    bool eatsMouseEvents() const override { return false; }
    QString type() const override { return QStringLiteral("Spacer"); }
    QSize prefSize() const override { return QSize(10, 10); }
    void draw(XPainter &painter) override;
    void lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event) override;

    using Component::setArgs;
    void setArgs(bool canGrowWidth, bool canGrowHeight);
};

} // namespace LW
} // namespace qel
