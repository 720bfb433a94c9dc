/*
 * Edits String64 values in a text edit. The edit shows the plain text, while m_current keeps the
 * String64 built from that text by encoded(). valueCurrentAsXMLString returns the getString64 form
 * of that value.
 */
#include "qel/vistra/EditorString64.h"

#include "qel/vistra/XTextEdit.h"

namespace qel {

namespace {
String64 encoded(const QString &plain)
{
    String64 value;
    value.fromString(plain);
    return value;
}
} // namespace

EditorString64::EditorString64()
{
    m_edit = createTextEdit(QString());
    // Its natural height, not the spare height of a form: the rows stay together.
    m_edit->setSizePolicy(m_edit->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    // Return stores the text and fires accept; parseField builds the value the same way from the
    // edit's current text.
    m_edit->listenerReturn += [this](const QString &text) {
        m_current = encoded(text);
        fireAccept();
    };
}

EditorString64::~EditorString64() = default;

bool EditorString64::parseField()
{
    m_current = encoded(m_edit->toPlainText());
    return true;
}

QString EditorString64::valueCurrentAsXMLString() const { return m_current.getString64(); }

void EditorString64::setFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

void EditorString64::setToolTip(const QString &text) { m_edit->setToolTip(text); }

void EditorString64::setReadOnly(bool on) { m_edit->setReadOnly(on); }

void EditorString64::setValueCurrent(const String64 &value)
{
    m_current = value;
    m_edit->setPlainText(value.toString());
}

} // namespace qel
