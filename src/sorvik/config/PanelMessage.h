#pragma once

#include "qel/vistra/XPanel.h"

#include <QString>

namespace qel {
class XNode;
class XPlainTextEdit;
} // namespace qel

namespace sorvik {

// One row of the language editor: the English text of a message, read-only,
// beside its translation into the language being edited. A row grows while
// one of its fields has the focus. GUI thread only.
class PanelMessage : public qel::XPanel
{
public:
    PanelMessage();
    ~PanelMessage() override;

    // Shows the message's English text and its text in the language, and
    // binds the message element to the translation field (the element keeps
    // the field's address until the next binding). A message without the
    // language gets an empty element for it.
    void set_message(qel::XNode *message, const QString &lang);
    // The focus of either field: tall while true, one line high otherwise.
    void activate(bool flag);

    qel::XPlainTextEdit *editEnglish() const { return m_english; }
    qel::XPlainTextEdit *editTranslation() const { return m_translation; }

    static constexpr int HEIGHT_COLLAPSED = 28;
    static constexpr int HEIGHT_ACTIVE = 112;

private:
    qel::XPlainTextEdit *m_english = nullptr;
    qel::XPlainTextEdit *m_translation = nullptr;
};

} // namespace sorvik
