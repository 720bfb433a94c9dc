/*
 * Implements one row of the language editor, which starts as an empty fixed-height strip and makes
 * its two text fields lazily. The first paint queues ensure_fields, and editEnglish,
 * editTranslation and the list's scroll listener call it directly. set_message may come before or
 * after the fields exist; fill runs once both are there, loading the texts and binding the message
 * element to the translation field. The event filter on the translation field turns Return into
 * the end of the edit.
 */
#include "config/PanelMessage.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/XPlainTextEdit.h"

#include <QKeyEvent>
#include <QTimer>

namespace sorvik {

namespace {

const QString kMessageEnglish = QStringLiteral("en");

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
    // Fields start one line high (28 px); activate switches between this and 112 px as the focus
    // comes and goes.
    field->setMaximumHeight(PanelMessage::HEIGHT_COLLAPSED);
    return field;
}

} // namespace

PanelMessage::PanelMessage()
    : qel::XPanel(Qt::Horizontal)
{
    setMargins(0, 0, 0, 0);
    // Exactly as high as the fields want (or a collapsed row before they
    // exist): a long list squeezed into its scroll area must not shrink rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PanelMessage::sizeHint() const
{
    const QSize hint = qel::XPanel::sizeHint();
    // Without fields the row claims at least 28 px, the collapsed field height, so building the
    // fields later does not make rows jump.
    return m_english ? hint : hint.expandedTo(QSize(0, HEIGHT_COLLAPSED));
}

QSize PanelMessage::minimumSizeHint() const
{
    const QSize hint = qel::XPanel::minimumSizeHint();
    return m_english ? hint : hint.expandedTo(QSize(0, HEIGHT_COLLAPSED));
}

PanelMessage::~PanelMessage() = default;

void PanelMessage::set_message(qel::XNode *message, const QString &lang)
{
    QEL_CHECK_NULL(message);
    m_message = message;
    m_lang = lang;
    if (!childOfType(message, kMessageEnglish))
        qel::logError("PanelMessage::set_message, <en> tag missing !");
    // Tested before the element is added, so the placeholder in fill can still tell that the
    // language was missing.
    m_missing = !childOfType(message, lang);
    if (m_missing)
        message->createNode(lang);
    if (m_english)
        fill();
}

void PanelMessage::ensure_fields()
{
    if (m_english)
        return;
    // Both listeners resize both fields, so the row grows while either field has the focus.
    m_english = add(newField(), true);
    m_translation = add(newField(), true);
    for (qel::XPlainTextEdit *field : {m_english, m_translation})
        field->listenerFocus += [this](bool flag) { activate(flag); };
    m_translation->installEventFilter(this);
    if (m_message)
        fill();
}

void PanelMessage::fill()
{
    const qel::XNode *english = childOfType(m_message, kMessageEnglish);
    m_english->setPlainText(english ? english->getText() : QString());
    m_english->setReadOnly(true);
    const qel::XNode *translation = childOfType(m_message, m_lang);
    m_translation->setPlainText(translation ? translation->getText() : QString());
    // Only a hint: written back, the words would become the translation.
    m_translation->setPlaceholderText(m_missing ? QStringLiteral("WRONG PLACE HERE") : QString());
    // The binding is what WinLang::update_nodes reads to copy the typed text back; rows that never
    // made fields stay unbound, and their elements keep their text.
    m_message->set_pointer(m_translation);
}

qel::XPlainTextEdit *PanelMessage::editEnglish()
{
    ensure_fields();
    return m_english;
}

qel::XPlainTextEdit *PanelMessage::editTranslation()
{
    ensure_fields();
    return m_translation;
}

bool PanelMessage::allowsLineBreak() const
{
    const qel::XNode *english = m_message ? childOfType(m_message, kMessageEnglish) : nullptr;
    return english && english->getText().contains(QLatin1Char('\n'));
}

bool PanelMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_translation || event->type() != QEvent::KeyPress)
        return qel::XPanel::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Other keys return false, so the field handles them as usual.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & Qt::ShiftModifier) && allowsLineBreak()) {
        m_translation->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    if (onEditEnded)
        onEditEnded(this);
    else
        m_translation->clearFocus();
    return true;
}

void PanelMessage::activate(bool flag)
{
    qel::logDebug("PanelMessage::activate, flag:$", flag);
    const int height = flag ? HEIGHT_ACTIVE : HEIGHT_COLLAPSED;
    for (qel::XPlainTextEdit *field : {editEnglish(), editTranslation()}) {
        field->setMinimumHeight(height);
        field->setMaximumHeight(height);
    }
}

void PanelMessage::paintEvent(QPaintEvent *e)
{
    qel::XPanel::paintEvent(e);
    // Painted means in view. Widgets are not added while painting: after it.
    if (!m_english && !m_fieldsQueued) {
        m_fieldsQueued = true;
        QTimer::singleShot(0, this, [this]() { ensure_fields(); });
    }
}

} // namespace sorvik
