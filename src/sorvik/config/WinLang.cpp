/*
 * Runs the language editor window: it edits a sorted copy of a language table, owned in m_nLang,
 * one language at a time through a PanelLang whose rows bind the copy's message elements to their
 * translation fields. set_lang_root must come first, since nothing else has a table until then.
 * Every switch of language first writes the bound fields back with update_nodes and then rebuilds
 * the rows. OK does the same, saves the copy to a file and, unless a file of its own was given,
 * moves its elements into the live table qel::XTools::nGUI; Cancel and Esc write nothing.
 */
#include "config/WinLang.h"

#include "config/DiaAddLang.h"
#include "config/PanelLang.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XQelKeyEvent.h"
#include "qel/vistra/XTools.h"
#include "win/DiaBookmark.h"

#include <QFileInfo>
#include <QIcon>

#include <algorithm>
#include <utility>
#include <vector>

namespace sorvik {

namespace {

const QString kLangMessage = QStringLiteral("Message");
const QString kLangEnglish = QStringLiteral("en");
const QString kGerman = QStringLiteral("de");

qel::XNode *langChildOfType(const qel::XNode *node, const QString &type)
{
    for (qel::XNode *child : node->children()) {
        if (child->getType() == type)
            return child;
    }
    return nullptr;
}

} // namespace

bool WinLang::is_open = false;

WinLang::WinLang(QWidget *parent)
    : WindowBase(parent)
    , m_langAtOpen(qel::XTools::lang)
{
    is_open = true;
    setTitle(QStringLiteral("Sorvik - Language Editor"));
    set_icon(QStringLiteral(":/sk/icons/find2.svg"), QSize(64, 64));

    qel::XMainPanel *content = createContentPanel(true);
    m_panel = content->add(new PanelLang(), true);

    qel::XPanel *row = content->createPanelHorizontal(false);
    m_buttonOK = row->createButton(QIcon(DiaBookmark::button_icon(true)), QStringLiteral("OK"),
        QStringLiteral("Saves the current changes and close the Window"));
    *m_buttonOK += [this]() { on_ok(); };
    qel::XButton *cancel = row->createButton(QIcon(DiaBookmark::button_icon(false)), QStringLiteral("Cancel"),
        QStringLiteral("Cancel all - changes will not be written"));
    *cancel += [this]() { on_cancel(); };
    row->createSpacer();
    qel::XButton *add = row->createButton(QStringLiteral("Add language"),
        QStringLiteral("Add a new language with 2 letters like 'en', 'it', 'ru', ... "));
    *add += [this]() { on_add_lang(); };
    qel::XButton *remove
        = row->createButton(QStringLiteral("Remove language"), QStringLiteral("Remove language except 'en' and 'de'"));
    *remove += [this]() { on_remove_lang(m_combo->currentText()); };
    // As in a dialog: a button with the focus takes Return itself, and OK
    // takes the Return that nothing else used (a translation field uses it
    // to end its edit).
    for (qel::XButton *button : {m_buttonOK, cancel, add, remove})
        button->setAutoDefault(true);
    m_buttonOK->setDefault(true);
    // Return or Enter with no modifier other than the keypad flag is consumed and clicks OK, so
    // keypad Enter counts; with Shift, Ctrl or Alt held, the key is left alone.
    listenerKeyPress += [this](const qel::XQelKeyEvent &key) {
        const bool enter = key.isKeyReturn() || key.isKey(Qt::Key_Enter);
        if (!enter || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        key.setConsumed(true);
        m_buttonOK->click();
    };
    row->createSpacer();
    row->createLabel(QStringLiteral("Language"));
    m_combo = row->createComboBox();
    m_combo->listenerCurrentText += [this](const QString &lang) { on_combo_lang_changed(lang); };

    // English is the source column, so an English interface edits German instead: "en" gives "de",
    // while "it" stays "it".
    m_langCurr = m_langAtOpen == kLangEnglish ? kGerman : m_langAtOpen;
    // Esc leaves like Cancel: nothing is written.
    setCloseOnKeyEscape();
}

WinLang::~WinLang()
{
    qel::logDebug("WinLang::~WinLang");
    // The rows go after this body: their bindings must not outlive the table.
    m_panel->set_lang_root(nullptr, QString());
    m_nLang.reset();
    is_open = false;
}

QString WinLang::win_name() const
{
    return QStringLiteral("WinLang");
}

QString WinLang::get_string(const qel::XNode *message)
{
    const qel::XNode *english = langChildOfType(message, kLangEnglish);
    // The sort key: " Open" and "close" become "open" and "close", so close comes first; a message
    // without <en> gets an empty key and sorts ahead of all the others.
    return english ? english->getText().trimmed().toLower() : QString();
}

qel::XNode *WinLang::sorted_copy(const qel::XNode *table)
{
    QEL_CHECK_NULL(table);
    // A copy of the whole table reordered in place: the reader does not ask
    // that names be unique, and adding the messages one by one would drop
    // those whose names repeat.
    qel::XNode *copy = table->deepCopy();
    qel::XNode::NodeList &children = copy->children();
    std::vector<std::pair<QString, qel::XNode *>> messages;
    qel::XNode::NodeList others;
    for (qel::XNode *child : children) {
        if (child->getType() == kLangMessage)
            messages.emplace_back(get_string(child), child);
        else
            others.append(child);
    }
    qel::logDebug("count nodes:$", messages.size());
    // stable_sort keeps messages with equal keys in their table order.
    std::stable_sort(messages.begin(), messages.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    children.clear();
    for (const auto &entry : messages)
        children.append(entry.second);
    // Only the messages are put back, so the other elements, no longer held by the copy, are
    // deleted here. The caller owns the returned copy.
    qDeleteAll(others);
    copy->setType(QStringLiteral("GUI"));
    if (copy->hasName())
        copy->setName(QString());
    // A bound element holds a field's address; one read from a file would
    // point anywhere.
    copy->remove_all_pointer();
    return copy;
}

void WinLang::set_lang_root(const qel::XNode *table)
{
    if (!table)
        qel::nullPointerHandling(__FILE__, __LINE__, "nLang == NULL");
    m_langCurr = qel::XTools::lang == kLangEnglish ? kGerman : qel::XTools::lang;
    qel::logDebug("WinLang::set_lang_root, XTools::lang:$, langCurr:$", qel::XTools::lang, m_langCurr);
    // The panel rebinds to the new copy before the move frees the old one, because the panel's
    // set_lang_root clears the bindings of its previous table, which must still exist at that
    // point.
    std::unique_ptr<qel::XNode> sorted(sorted_copy(table));
    m_panel->set_lang_root(sorted.get(), m_langCurr);
    m_nLang = std::move(sorted);

    // Blocked so that clearing and refilling the list does not reach on_combo_lang_changed, which
    // would write fields back and rebuild the rows in the middle of the swap.
    const bool blocked = m_combo->blockSignals(true);
    m_combo->clear();
    // The codes come from the table as passed; English is left out because it is the source, not a
    // translation.
    for (const QString &code : qel::XTools::get_ar_lang_from_node(table)) {
        if (code != kLangEnglish)
            m_combo->addItem(code);
    }
    qel::logDebug("WinLang::~set_lang_root, XTools::lang:$", qel::XTools::lang);
    // The entry of the language the rows edit: with English as the interface
    // language that is German, which need not be the first entry.
    m_combo->item_select(m_langCurr, false);
    m_combo->blockSignals(blocked);
}

void WinLang::update_nodes(const QString &lang)
{
    if (!m_nLang) {
        qel::logDebug("WinLang::update_nodes, nLang == nullptr");
        return;
    }
    qel::logDebug("WinLang::update_nodes, lang:'$'", lang);
    // Messages whose rows never made fields have no bound field and are skipped, so their elements
    // keep the text they had.
    for (qel::XNode *message : m_nLang->children()) {
        if (message->getType() != kLangMessage)
            continue;
        const auto *field = static_cast<const qel::XPlainTextEdit *>(message->pointer());
        if (!field)
            continue;
        qel::XNode *n = langChildOfType(message, lang);
        if (!n) {
            qel::logError("WinLang::update_nodes, n == null, create <$>", lang);
            // A missing element for the language is created so that the typed text is not lost; if
            // creating it fails, the message is skipped.
            n = message->createNode(lang);
            if (!n)
                continue;
        }
        n->setText(field->toPlainText());
    }
}

void WinLang::set_current_lang_to_edit(const QString &lang)
{
    qel::logDebug("WinLang::set_current_lang_to_edit, sLang:$", lang);
    m_panel->set_lang_root(m_nLang.get(), lang);
    m_langCurr = lang;
}

void WinLang::on_combo_lang_changed(const QString &lang)
{
    qel::logDebug("WinLang::WinLang - combo lang CHANGED, sLang:$", lang);
    qel::logDebug("WinLang::on_combo_lang_changed, lang-prev:$, sLang:$", m_langCurr, lang);
    // The rows still show the previous language, so its fields go into the table before
    // set_current_lang_to_edit rebuilds the rows for the new one. Example: switching from "de" to
    // "it" stores the German texts first, then shows the Italian ones.
    update_nodes(m_langCurr);
    set_current_lang_to_edit(lang);
}

void WinLang::on_add_lang()
{
    QString code;
    {
        // The dialog lives only in this block and is gone before any warning or rebuild.
        DiaAddLang dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            code = dialog.code();
    }
    qel::logDebug("WinLang::on_add_lang, sLang:'$'", code);
    if (code.isEmpty() || !m_nLang)
        return;
    // Duplicates are checked against the edited copy, so a language added earlier in this window
    // also counts.
    const std::vector<QString> codes = qel::XTools::get_ar_lang_from_node(m_nLang.get());
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
        QString text = qel::xt(QStringLiteral("'$' already exists!"));
        text.replace(QLatin1Char('$'), code);
        qel::XBox::warn(this, qel::xt(QStringLiteral("Already exists")), text);
        return;
    }
    qel::logDebug("WinLang::on_add_lang - ok accept '$'", code);
    // The rows are about to show the new language: what was typed for the
    // current one goes into the table first.
    update_nodes(m_langCurr);
    for (qel::XNode *message : m_nLang->children()) {
        if (message->getType() == kLangMessage)
            message->createNode(code);
    }
    const bool blocked = m_combo->blockSignals(true);
    m_combo->addItem(code);
    m_combo->item_select(code, false);
    m_combo->blockSignals(blocked);
    m_panel->set_lang_root(m_nLang.get(), code);
    m_langCurr = code;
}

void WinLang::on_remove_lang(const QString &lang)
{
    if (lang.isEmpty() || !m_nLang)
        return;
    // English and German stay: English is the source of every row, and German is the language
    // shown after a removal.
    if (lang == kLangEnglish || lang == kGerman) {
        qel::XBox::warn(this, QStringLiteral("Not allowed"), QStringLiteral("You cannot remove lang 'en' and 'de'!"));
        return;
    }
    QString question = qel::xt(QStringLiteral("Do you really want to remove '$' ?"));
    question.replace(QLatin1Char('$'), lang);
    if (qel::XBox::ask_yes_no_default_no(this, qel::xt(QStringLiteral("Remove Language")), question) != qel::XBox::YES)
        return;
    for (qel::XNode *message : m_nLang->children()) {
        if (message->getType() != kLangMessage)
            continue;
        qel::XNode *n = langChildOfType(message, lang);
        if (!n) {
            qel::logDebug("WinLang::on_remove_lang - NOT FOUND");
            continue;
        }
        if (!message->removeNode(n, true))
            qel::logError("WinLang::on_remove_lang - problems removing <$>", lang);
    }
    const bool blocked = m_combo->blockSignals(true);
    m_combo->item_remove(lang);
    // Once the entry is removed, the editor turns to German, and the interface language changes to
    // German as well.
    m_combo->item_select(kGerman, false);
    qel::logDebug("WinLang::set_current_lang_to_edit, sLang:$", kGerman);
    m_panel->set_lang_root(m_nLang.get(), kGerman);
    m_langCurr = kGerman;
    qel::XTools::set_lang(kGerman);
    m_combo->blockSignals(blocked);
}

void WinLang::on_apply()
{
    qel::logDebug("WinLang::on_apply");
    if (!m_nLang)
        return;
    update_nodes(m_langCurr);
    const QFileInfo target
        = m_file.isEmpty() ? qel::XTools::get_absolute_config_file_path(QStringLiteral("lang.xml")) : QFileInfo(m_file);
    qel::logDebug("WinLang::on_ok - save '$'", target.absoluteFilePath());

    // What gets saved is a copy with its bindings cleared, so no field address is written to the
    // file.
    std::unique_ptr<qel::XNode> copy(m_nLang->deepCopy());
    copy->remove_all_pointer();
    // A failed save is only logged; the live table below is replaced all the same.
    if (!copy->saveNodeToXml(target.absoluteFilePath(), QString()))
        qel::logError("WinLang::on_apply, '$' not written, the file there stays as it was", target.absoluteFilePath());
    // A table of a file of its own is not the program's.
    if (!m_file.isEmpty())
        return;

    if (!qel::XTools::nGUI) {
        auto *live = new qel::XNode;
        live->setType(QStringLiteral("GUI"));
        qel::XTools::nGUI = live;
    }
    // The copy's elements move over; the live table's own go.
    qel::XTools::nGUI->deleteChildren();
    const qel::XNode::NodeList moving = copy->children();
    copy->children().clear();
    for (qel::XNode *child : moving) {
        if (!qel::XTools::nGUI->addNode(child, false))
            delete child;
    }
    qel::XTools::set_lang(m_langCurr);
}

void WinLang::on_ok()
{
    on_apply();
    close();
    // This runs after on_apply's set_lang, so the interface returns to the language it had when
    // the window opened.
    qel::XTools::set_lang(m_langAtOpen);
    qel::logDebug("WinLang::on_ok, XTools::lang:$", qel::XTools::lang);
}

void WinLang::on_cancel()
{
    qel::logDebug("WinLang::on_cancel");
    // Nothing is written: update_nodes and saving are both skipped, so the live table stays as it
    // was.
    close();
}

} // namespace sorvik
