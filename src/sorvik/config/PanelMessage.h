#pragma once

#include "qel/vistra/XPanel.h"

#include <QString>

#include <functional>

namespace qel {
class XNode;
class XPlainTextEdit;
} // namespace qel

namespace sorvik {

// One row of the language editor: the English text of a message, read-only,
// beside its translation into the language being edited. A row grows while
// one of its fields has the focus.
//
// A table may hold thousands of messages, and two text fields per row are
// costly, so a row makes its fields when it first comes into view (or when
// asked for them); until then it is an empty row of the same height and its
// message is not bound. GUI thread only.
class PanelMessage : public qel::XPanel
{
public:
    PanelMessage();
    ~PanelMessage() override;

    // The message and the language the row stands for. A message without the
    // language gets an empty element for it. The message must outlive the
    // row's fields (or the next set_message).
    void set_message(qel::XNode *message, const QString &lang);
    // Makes the fields once: the English text, the translation, and the
    // binding of the message element to the translation field.
    void ensure_fields();
    bool hasFields() const { return m_english != nullptr; }
    // The focus of either field: tall while true, one line high otherwise.
    void activate(bool flag);

    // The fields, made first when needed.
    qel::XPlainTextEdit *editEnglish();
    qel::XPlainTextEdit *editTranslation();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Return in the translation ends its edit: this is called (the list moves
    // on to the next row). Shift+Return breaks the line only in a message
    // whose English text has more than one line; elsewhere it ends the edit
    // too, so no line break slips into a one-line text.
    std::function<void(PanelMessage *)> onEditEnded;
    bool allowsLineBreak() const;

    static constexpr int HEIGHT_COLLAPSED = 28;
    static constexpr int HEIGHT_ACTIVE = 112;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    qel::XNode *m_message = nullptr;
    QString m_lang;
    // The message had no element for the language.
    bool m_missing = false;
    bool m_fieldsQueued = false;
    qel::XPlainTextEdit *m_english = nullptr;
    qel::XPlainTextEdit *m_translation = nullptr;
};

} // namespace sorvik
