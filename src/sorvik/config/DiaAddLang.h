#pragma once

#include "qel/vistra/XDialog.h"

#include <QString>

namespace qel {
class XButton;
class XLabel;
class XLineEdit;
} // namespace qel

namespace sorvik {

// Asks for the code of a new language. OK (the default button) closes only
// on a code of lower-case letters (or an empty one); anything else keeps the
// dialog open and says why below the field. GUI thread only.
class DiaAddLang : public qel::XDialog
{
public:
    explicit DiaAddLang(QWidget *parent = nullptr);
    ~DiaAddLang() override;

    // The trimmed code after OK; empty after Cancel.
    QString code() const { return m_code; }
    // Letters a to z, or any other lower-case letter; true for an empty text.
    static bool is_valid_code(const QString &code);

    qel::XLineEdit *edit() const { return m_edit; }
    qel::XButton *buttonOK() const { return m_ok; }
    qel::XButton *buttonCancel() const { return m_cancel; }
    // Why the last code was refused; hidden until one is.
    qel::XLabel *refusal() const { return m_refusal; }

private:
    void on_ok();

    QString m_code;
    qel::XLineEdit *m_edit = nullptr;
    qel::XLabel *m_refusal = nullptr;
    qel::XButton *m_ok = nullptr;
    qel::XButton *m_cancel = nullptr;
};

} // namespace sorvik
