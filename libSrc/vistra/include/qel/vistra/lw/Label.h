#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Component.h"

namespace qel {
namespace LW {

// A painted text. A label takes no mouse events of its own: a click on it
// goes to the panel that holds it.
class VISTRA_EXPORT Label : public Component
{
public:
    explicit Label(const QString &text = QString());

    QString toString() const override;
    bool eatsMouseEvents() const override { return false; }
    QString type() const override { return QStringLiteral("Label"); }
    // The text rectangle plus the margins.
    QSize prefSize() const override;
    void draw(XPainter &painter) override;
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }

    using Component::setArgs;
    void setArgs(const QString &text, const QColor &foreground, const QColor &background);
    void setArgs(const QString &text, const QMargins &margins);

protected:
    // "<Type>@name, size:w,h", "<Type> 'text', size:w,h" or "<Type>".
    QString textForm(const QString &typeText) const;
    // The fill of the bounds while painting.
    virtual QColor fillColour() const { return m_colBackground; }

    QString m_text;
};

} // namespace LW
} // namespace qel
