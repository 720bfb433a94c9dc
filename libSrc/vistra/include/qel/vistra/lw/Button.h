#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Label.h"

namespace qel {
namespace LW {

// A label that is a click target: painted in its selected colour when
// selected, in the hover colour while the mouse is over it.
class VISTRA_EXPORT Button : public Label
{
public:
    explicit Button(const QString &text = QString());

    QString toString() const override;
    QString type() const override { return QStringLiteral("Button"); }
    void lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event) override;

protected:
    QColor fillColour() const override;

    QColor m_colSelected{QStringLiteral("#2F6B32")};
};

} // namespace LW
} // namespace qel
