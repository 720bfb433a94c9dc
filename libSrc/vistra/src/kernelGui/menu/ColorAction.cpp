#include "qel/vistra/ColorAction.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanel.h"

#include <QMenu>

namespace qel {

ColorAction::ColorAction(const QString &name, const QColor &colour)
    : QWidgetAction(nullptr)
    , m_colour(colour)
{
    m_row = new XPanel(Qt::Horizontal);
    m_row->setMargins(5, 5, 5, 5);
    XLabel *swatch = m_row->createLabel(QString());
    swatch->setStyleSheet(QStringLiteral("background-color:%1;border-width:1; border-color:black; border-style:solid;")
                              .arg(colour.name()));
    swatch->setMargin(0);
    swatch->setMinimumWidth(20);
    swatch->setMaximumWidth(20);
    swatch->setMaximumHeight(20);
    XLabel *label = m_row->createLabel(name);

    // The pointer's entry is the menu's current one, as in any menu: the
    // keyboard goes on from it and Return chooses it. Leaving the entry for
    // its own swatch or label is no leaving.
    const auto hover = [this](const XEnterEvent &e) {
        if (e.isExitedComponent() && m_row->underMouse())
            return;
        auto *menu = qobject_cast<QMenu *>(m_menu);
        if (!menu) {
            setLit(e.isEnteredComponent());
            return;
        }
        if (e.isEnteredComponent()) {
            if (menu->activeAction() != this)
                menu->setActiveAction(this);
            setLit(true);
            return;
        }
        if (menu->activeAction() == this)
            menu->setActiveAction(nullptr);
        setLit(false);
    };
    // The keyboard makes an entry the menu's current one away from the
    // pointer: it lights up as under the pointer, and the entry lit before
    // goes out, so the entry Return chooses is the one that shows.
    connect(this, &QAction::hovered, this, [this] {
        if (!m_menu) {
            setLit(true);
            return;
        }
        for (QAction *action : m_menu->actions()) {
            if (auto *entry = dynamic_cast<ColorAction *>(action))
                entry->setLit(entry == this);
        }
    });
    // The menu triggers the entry when the keyboard chooses it (Return,
    // Enter), having closed itself; a click triggers it the same way, so both
    // choose through one path, once.
    connect(this, &QAction::triggered, this, [this] {
        if (m_menu)
            m_menu->close();
        listenerClicked.fire();
    });
    // Consumed, so a click on a label does not reach the row as a second click.
    const auto click = [this](const XMouseEvent &e) {
        e.setConsumed(true);
        trigger();
    };
    swatch->listenerEnter += hover;
    label->listenerEnter += hover;
    m_row->listenerEnter += hover;
    swatch->listenerMouseRelease += click;
    label->listenerMouseRelease += click;
    m_row->listenerMouseRelease += click;
    setDefaultWidget(m_row);
}

void ColorAction::setLit(bool on)
{
    if (m_lit == on)
        return;
    m_lit = on;
    if (on)
        m_row->setBackground(QColor(Qt::lightGray));
    else
        m_row->setBackground(KernelGUI::isQelStyleDark() ? QColor(QStringLiteral("#2d3339")) : QColor(Qt::white));
}

} // namespace qel
