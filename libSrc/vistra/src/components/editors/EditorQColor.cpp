#include "qel/vistra/EditorQColor.h"

#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XLabel.h"

namespace qel {

EditorQColor::EditorQColor()
{
    m_swatch = createColorLabel(20);
    m_swatch->setMinimumWidth(30);
    m_swatch->setMinimumHeight(24);
    // The swatch grows sideways only: a row keeps the height of its line.
    m_swatch->setSizePolicy(m_swatch->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    m_swatch->setObjectName(strColLabel);
    m_swatch->listenerColor += [this](QColor colour) {
        m_current = colour;
        fireAccept();
    };
    // Takes the width left over, never height: rows keep the height of their widget.
    createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

EditorQColor::~EditorQColor() = default;

bool EditorQColor::parseField()
{
    m_current = m_swatch->color();
    return true;
}

void EditorQColor::setToolTip(const QString &text) { m_swatch->setToolTip(text); }

void EditorQColor::setValueCurrent(const QColor &value)
{
    m_current = value;
    m_swatch->setCol(value);
}

void EditorQColor::setWidthMinColorLabel(int width) { m_swatch->setMinimumWidth(width); }

} // namespace qel
