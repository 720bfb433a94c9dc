#include "qel/vistra/ColorAction.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanel.h"

#include <QPointer>

namespace qel {

ColorAction::ColorAction(const QString &name, const QColor &colour)
    : QWidgetAction(nullptr)
    , m_colour(colour)
{
    m_row = new XPanel(Qt::Horizontal);
    m_row->setMargins(5, 5, 5, 5);
    auto *swatch = m_row->add(new XLabel());
    swatch->setStyleSheet(QStringLiteral("background-color:%1;border-width:1; border-color:black; border-style:solid;")
                              .arg(colour.name()));
    swatch->setMargin(0);
    swatch->setMinimumWidth(20);
    swatch->setMaximumWidth(20);
    swatch->setMaximumHeight(20);
    auto *label = m_row->add(new XLabel(name));

    XPanel *row = m_row;
    const auto hover = [row](const XEnterEvent &e) {
        if (e.isEnteredComponent())
            row->setBackground(QColor(Qt::lightGray));
        else
            row->setBackground(KernelGUI::isQelStyleDark() ? QColor(QStringLiteral("#2d3339")) : QColor(Qt::white));
    };
    // Consumed, so a click on a label does not reach the row as a second click.
    const auto click = [this](const XMouseEvent &e) {
        e.setConsumed(true);
        if (m_menu)
            m_menu->close();
        listenerClicked.fire();
    };
    swatch->listenerEnter += hover;
    label->listenerEnter += hover;
    m_row->listenerEnter += hover;
    swatch->listenerMouseRelease += click;
    label->listenerMouseRelease += click;
    m_row->listenerMouseRelease += click;
    setDefaultWidget(m_row);
}

} // namespace qel
