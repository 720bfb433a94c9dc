#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>
#include <QWidgetAction>

#include <functional>
#include <optional>

namespace qel {

class XPanel;

// One entry of a colour menu: a swatch and the colour's name in a row that
// lights up under the pointer or as the menu's current entry. Chosen by a
// click or by the keyboard (the action triggered), it closes the menu it is
// in, then fires listenerClicked.
class VISTRA_EXPORT ColorAction : public QWidgetAction
{
public:
    ColorAction(const QString &name, const QColor &colour);

    void setMenu(QWidget *menu) { m_menu = menu; }
    QColor color() const { return m_colour; }
    XPanel *rowPanel() const { return m_row; }

    XEventListener<std::function<void()>> listenerClicked;

private:
    void setLit(bool on);

    QWidget *m_menu = nullptr;
    std::optional<bool> m_lit;
    XPanel *m_row = nullptr;
    QColor m_colour;
};

} // namespace qel
