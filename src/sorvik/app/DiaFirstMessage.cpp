/*
 * A first-run hint dialog shows an HTML page from resources in English, German or Russian, picked
 * with radio buttons, and offers two OK buttons. run() builds the dialog on the stack, calls
 * setup() and executes it modally. Only when the dialog is accepted does the result carry the
 * language code and which OK button was pressed. Choosing a radio button goes through on_lang,
 * which stores the language and reloads the page.
 */
#include "app/DiaFirstMessage.h"

#include "qel/Logger.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSpacer.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

DiaFirstMessage::DiaFirstMessage()
    : qel::XDialog(nullptr)
{
}

DiaFirstMessage::~DiaFirstMessage() = default;

QString DiaFirstMessage::lang_code(DaLang lang)
{
    switch (lang) {
    case English: return QStringLiteral("en");
    case German: return QStringLiteral("de");
    case Russian: return QStringLiteral("ru");
    }
    // A value outside the three cases yields an empty code.
    return QString();
}

QString DiaFirstMessage::page(DaLang lang)
{
    switch (lang) {
    case German: return QStringLiteral(":sk/html/FirstMessage.de.html");
    case Russian: return QStringLiteral(":sk/html/FirstMessage.ru.html");
    // Any other value falls back to the English page.
    default: return QStringLiteral(":sk/html/FirstMessage.en.html");
    }
}

DiaFirstMessage::RunResult DiaFirstMessage::run()
{
    DiaFirstMessage dialog;
    dialog.setTitle(qel::xt(QStringLiteral("Hint")));
    dialog.setup();
    RunResult out;
    // When the dialog is rejected, for example by closing it, out is returned exactly as
    // default-constructed.
    if (dialog.exec() == QDialog::Accepted) {
        out.lang = lang_code(dialog.m_lang);
        out.result = dialog.m_result;
    }
    return out;
}

void DiaFirstMessage::setup()
{
    qel::XMainPanel *content = createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_browser = content->add(new qel::XBrowser(), true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(false);
    m_browser->setDocMargin(0);
    // The page scrolls: on a small screen the buttons below it stay in reach.
    setMinimumGivingWay(m_browser, QSize(800, 500));
    // The English page is loaded first, before the group selects m_lang.
    m_browser->setResourceHTML(page(English), true);

    auto *row = content->add(new qel::XPanel(Qt::Horizontal), false);
    m_group = new qel::XButtonGroupTyped<DaLang>(row);
    m_group->createRadioButton(QStringLiteral("English"), English);
    m_group->createRadioButton(QStringLiteral("German"), German);
    m_group->createRadioButton(QStringLiteral("Russian"), Russian);
    // The listener is assigned with =, replacing any earlier listener, where the other listeners
    // in this code are added with +=.
    m_group->listenerValue = [this](DaLang lang) { on_lang(lang); };
    m_group->select(m_lang);

    row->add(new qel::XSpacer(), true);
    *row->createButton(QStringLiteral("OK + save")) += [this]() {
        // m_result is set before accept(), so run() reads the right button once exec returns
        // Accepted.
        m_result = OK_SAVE;
        accept();
    };
    *row->createButton(QStringLiteral("OK")) += [this]() {
        m_result = OK;
        accept();
    };
}

void DiaFirstMessage::on_lang(DaLang lang)
{
    m_lang = lang;
    switch (lang) {
    case German: qel::logDebug("deutsch"); break;
    case Russian: qel::logDebug("russisch"); break;
    default: qel::logDebug("english"); break;
    }
    // The page is reloaded on every change, so the shown text always follows m_lang.
    m_browser->setResourceHTML(page(lang), true);
}

} // namespace sorvik
