#include "qel/vistra/EditorBool.h"

#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"

namespace qel {

EditorBool::EditorBool()
{
    m_check = createCheckBox(QString(), false);
    m_check->setObjectName(strChecker);
    // Qt's clicked signal: only the user's clicks, not setChecked.
    m_check->listenerClicked += [this] {
        m_current = m_check->isChecked();
        fireAccept();
    };
    // Takes the width left over, never height: rows keep the height of their widget.
    createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

EditorBool::~EditorBool() = default;

bool EditorBool::parseField()
{
    m_current = m_check->isChecked();
    return true;
}

void EditorBool::setFocus() { m_check->setFocus(Qt::OtherFocusReason); }

void EditorBool::setToolTip(const QString &text) { m_check->setToolTip(text); }

void EditorBool::setValueCurrent(const bool &value)
{
    m_current = value;
    m_check->setChecked(value);
}

void EditorBool::setCheckTitle(const QString &text) { m_check->setText(text); }

} // namespace qel
