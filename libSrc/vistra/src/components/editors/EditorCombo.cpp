#include "qel/vistra/EditorCombo.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"

#include <QStringList>

namespace qel {

EditorCombo::EditorCombo()
{
    m_combo = createComboBox();
    m_combo->listenerCurrentIndex += [this](int index) {
        if (index < 0)
            return;
        m_current = index;
        fireAccept();
    };
    // Takes the width left over, never height: rows keep the height of their widget.
    createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

EditorCombo::~EditorCombo() = default;

bool EditorCombo::parseField() { return true; }

void EditorCombo::setFocus() { m_combo->setFocus(Qt::OtherFocusReason); }

void EditorCombo::setToolTip(const QString &text) { m_combo->setToolTip(text); }

void EditorCombo::setValueCurrent(const int &value)
{
    m_current = value;
    m_combo->setCurrentIndex(value, true);
}

void EditorCombo::buildByString(const QString &text)
{
    if (text.isEmpty()) {
        logWarn("EditorCombo::buildByString, no items ?");
        return;
    }
    Tokenizer tokens(text, QStringLiteral(", \t"));
    QStringList items;
    items.reserve(int(tokens.size()));
    while (tokens.hasMoreToken())
        items << tokens.nextToken();
    // One insertion for all: a long list costs one model update, not one per item.
    m_combo->addItems(items);
}

} // namespace qel
