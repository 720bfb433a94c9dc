/*
 * A horizontal row for one event type: its number passed through formatFillZero with a width
 * argument of 3, its name, and a white-list and a black-list checkbox separated by a fixed
 * 70-pixel gap. setup must run once after construction; it stores the type and builds every child.
 */
#include "qel/vistra/PE.h"

#include "qel/NumberTexts.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XLabel.h"

#include <QColor>

namespace qel {

PE::PE()
    : XPanel(Qt::Horizontal)
{
}

PE::~PE() = default;

void PE::setup(int eventType, const QString &name)
{
    type = eventType;
    setMargins(0, 0, 0, 0);
    setSpacing(0);
    setObjectName(QStringLiteral("pan") + QString::number(eventType));

    createLabel(formatFillZero(3, eventType))->setFixedWidth(40);
    createLabel(name)->setFixedWidth(250);
    cbWhite = createCheckBox(QString(), false);
    createLabel(QString())->setFixedWidth(70);
    cbBlack = createCheckBox(QString(), false);
    createSpacer();

    // Only the light style gets hover shading: light gray while the pointer is inside the row and
    // #efefef after it leaves.
    if (!KernelGUI::isQelStyleDark()) {
        listenerEnter += [this](const XEnterEvent &e) {
            setBackground(e.isEnteredComponent() ? QColor(Qt::lightGray) : QColor(QStringLiteral("#efefef")));
        };
    }
}

} // namespace qel
