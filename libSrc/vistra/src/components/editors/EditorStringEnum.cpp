#include "qel/vistra/EditorStringEnum.h"

#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"

namespace qel {

EditorStringEnum::EditorStringEnum()
{
    m_combo = createComboBox();
    m_combo->listenerCurrentIndex += [this](int index) {
        if (index < 0)
            return;
        StringEnum value = m_current;
        value.setIndex(index);
        m_current = value;
        fireAccept();
    };
    // Takes the width left over, never height: rows keep the height of their widget.
    createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

EditorStringEnum::~EditorStringEnum() = default;

bool EditorStringEnum::parseField()
{
    m_current.setIndex(m_combo->currentIndex());
    return true;
}

void EditorStringEnum::setFocus() { m_combo->setFocus(Qt::OtherFocusReason); }

void EditorStringEnum::setToolTip(const QString &text) { m_combo->setToolTip(text); }

void EditorStringEnum::setValueCurrent(const StringEnum &value)
{
    m_current = value;
    m_combo->clear();
    // Qt makes the first appended item current, which the listener stores.
    m_combo->addItems(value.getVectorStrings());
    m_combo->setCurrentIndex(value.index(), true);
}

} // namespace qel
