#include "config/PanelMessage.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/XPlainTextEdit.h"

namespace sorvik {

namespace {

const QString kEnglish = QStringLiteral("en");

qel::XNode *childOfType(const qel::XNode *node, const QString &type)
{
    for (qel::XNode *child : node->children()) {
        if (child->getType() == type)
            return child;
    }
    return nullptr;
}

qel::XPlainTextEdit *newField()
{
    auto *field = new qel::XPlainTextEdit();
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setMaximumHeight(PanelMessage::HEIGHT_COLLAPSED);
    return field;
}

} // namespace

PanelMessage::PanelMessage()
    : qel::XPanel(Qt::Horizontal)
{
    setMargins(0, 0, 0, 0);
    m_english = add(newField(), true);
    m_translation = add(newField(), true);
    for (qel::XPlainTextEdit *field : {m_english, m_translation})
        field->listenerFocus += [this](bool flag) { activate(flag); };
}

PanelMessage::~PanelMessage() = default;

void PanelMessage::set_message(qel::XNode *message, const QString &lang)
{
    QEL_CHECK_NULL(message);
    if (const qel::XNode *english = childOfType(message, kEnglish))
        m_english->setPlainText(english->getText());
    else
        qel::logError("PanelMessage::set_message, <en> tag missing !");
    m_english->setReadOnly(true);

    if (const qel::XNode *translation = childOfType(message, lang)) {
        m_translation->setPlainText(translation->getText());
    } else {
        message->createNode(lang);
        // Only a hint: written back, the words would become the translation.
        m_translation->setPlainText(QString());
        m_translation->setPlaceholderText(QStringLiteral("WRONG PLACE HERE"));
    }
    message->set_pointer(m_translation);
}

void PanelMessage::activate(bool flag)
{
    qel::logDebug("PanelMessage::activate, flag:$", flag);
    const int height = flag ? HEIGHT_ACTIVE : HEIGHT_COLLAPSED;
    for (qel::XPlainTextEdit *field : {m_english, m_translation}) {
        field->setMinimumHeight(height);
        field->setMaximumHeight(height);
    }
}

} // namespace sorvik
