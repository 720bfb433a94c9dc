/*
 * Builds the add-language dialog and checks the code on OK. on_ok trims the field, and
 * is_valid_code accepts it only when each character is a to z or a lower-case letter above ASCII.
 * A valid code is kept and the dialog accepted; otherwise the refusal label says why and the focus
 * goes back to the field.
 */
#include "config/DiaAddLang.h"

#include "qel/Logger.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

DiaAddLang::DiaAddLang(QWidget *parent)
    : qel::XDialog(parent)
{
    qel::XMainPanel *content = createContentPanel(true);
    content->createLabel(qel::xt(QStringLiteral(
        "Add new Language by given a short name\nLowercase letters only without space.\nWe recommend 2 letters!")));
    qel::XPanel *row = content->createPanelHorizontal(false);
    row->createLabel(qel::xt(QStringLiteral("Language")));
    m_edit = row->createLineEdit(QString(), true);
    m_refusal = content->createLabel(QString());
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    row = content->createPanelHorizontal(false);
    m_ok = row->createButton(qel::xt(QStringLiteral("OK")));
    *m_ok += [this]() { on_ok(); };
    m_cancel = row->createButton(qel::xt(QStringLiteral("Cancel")));
    *m_cancel += [this]() { reject(); };
    row->createSpacer();
    m_ok->setDefault(true);
}

DiaAddLang::~DiaAddLang() = default;

bool DiaAddLang::is_valid_code(const QString &code)
{
    // An empty text never enters the loop, so it counts as valid.
    for (const QChar c : code) {
        const bool ascii = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        // Above 127, any character of the Unicode lower-case letter category passes, e.g. "é";
        // ASCII capitals, digits and spaces fail.
        const bool other = c.unicode() > 127 && c.category() == QChar::Letter_Lowercase;
        if (!ascii && !other)
            return false;
    }
    return true;
}

void DiaAddLang::on_ok()
{
    const QString code = m_edit->text().trimmed();
    if (!is_valid_code(code)) {
        qel::logDebug("WinLang::on_ok, vorbidden char");
        QString text = qel::xt(QStringLiteral("'$' is no language code: lowercase letters only, without space."));
        // The translated text keeps a $ mark, which is replaced by hand with the refused code.
        text.replace(QLatin1Char('$'), code);
        m_refusal->setText(text);
        m_refusal->show();
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_code = code;
    accept();
}

} // namespace sorvik
