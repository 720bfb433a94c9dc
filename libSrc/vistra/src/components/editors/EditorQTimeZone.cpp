#include "qel/vistra/EditorQTimeZone.h"

#include "qel/Logger.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"

#include <QStringList>

namespace qel {

EditorQTimeZone::EditorQTimeZone()
{
    m_combo = createComboBox();
    m_combo->setObjectName(strComboTZ);
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    QStringList items;
    items.reserve(ids.size());
    for (const QByteArray &id : ids)
        items << QString::fromLocal8Bit(id);
    m_combo->addItems(items);
    // Added after the fill: the first id becoming current is no choice of the user.
    m_combo->listenerCurrentIndex += [this](int index) {
        if (index < 0)
            return;
        const QTimeZone zone(m_combo->currentText().toLocal8Bit());
        if (!zone.isValid()) {
            logWarn("EditorQTimeZone::EditorQTimeZone, listenerCombo, timezone not valid");
            return;
        }
        m_current = zone;
        fireAccept();
    };
    // Takes the width left over, never height: rows keep the height of their widget.
    createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

EditorQTimeZone::~EditorQTimeZone() = default;

bool EditorQTimeZone::parseField() { return true; }

void EditorQTimeZone::setToolTip(const QString &text) { m_combo->setToolTip(text); }

void EditorQTimeZone::setValueCurrent(const QTimeZone &value)
{
    m_current = value;
    // Qt selects the item with that text, or nothing changes when none has it.
    m_combo->setCurrentText(QString::fromLocal8Bit(value.id()));
}

void EditorQTimeZone::setWidthMinColorLabel(int width) { m_combo->setMinimumWidth(width); }

} // namespace qel
