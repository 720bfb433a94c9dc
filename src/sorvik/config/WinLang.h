#pragma once

#include "win/WindowBase.h"

#include <QString>

#include <memory>

namespace qel {
class XButton;
class XComboBox;
class XNode;
} // namespace qel

namespace sorvik {

class PanelLang;

// The language editor: the translations of one language at a time, beside
// their English texts, on a sorted copy of the translation table; languages
// can be added and removed. OK writes the copy as "lang.xml" into the
// configuration folder and puts it in force at once, or, for a table opened
// from a file of its own (set_file), writes that file only; Cancel, Esc and
// any other close write nothing. OK is the default button: a Return that no
// field or button takes is OK. At most one is open (is_open). GUI thread only.
class WinLang : public WindowBase
{
public:
    explicit WinLang(QWidget *parent = nullptr);
    ~WinLang() override;

    QString win_name() const override;

    // Loads the editor with a sorted copy of the table; once, before showing.
    // The combo box shows the language the rows edit.
    // A null table is a programming error.
    void set_lang_root(const qel::XNode *table);

    // The file OK writes in place of the configuration folder's "lang.xml";
    // the table in force is then left as it is. Empty: that "lang.xml".
    void set_file(const QString &path) { m_file = path; }
    const QString &file() const { return m_file; }

    // The table's messages sorted by their key (get_string), in a new "GUI"
    // root that the caller owns; other elements of the table are left out.
    static qel::XNode *sorted_copy(const qel::XNode *table);
    // The trimmed, lower-cased English text of a message; empty without one.
    static QString get_string(const qel::XNode *message);

    // Writes the shown translations back into the working table's elements
    // of the language.
    void update_nodes(const QString &lang);
    void set_current_lang_to_edit(const QString &lang);
    void on_combo_lang_changed(const QString &lang);
    void on_add_lang();
    void on_remove_lang(const QString &lang);
    // Saves and puts the table in force; the window stays.
    void on_apply();
    void on_ok();
    void on_cancel();

    PanelLang *panelLang() const { return m_panel; }
    qel::XComboBox *comboLang() const { return m_combo; }
    qel::XButton *buttonOK() const { return m_buttonOK; }
    qel::XNode *nodeLang() const { return m_nLang.get(); }
    const QString &langCurr() const { return m_langCurr; }

    // Set while a language editor exists.
    static bool is_open;

private:
    PanelLang *m_panel = nullptr;
    std::unique_ptr<qel::XNode> m_nLang;
    qel::XComboBox *m_combo = nullptr;
    qel::XButton *m_buttonOK = nullptr;
    // The language being edited.
    QString m_langCurr = QStringLiteral("de");
    // The interface language when the window opened.
    QString m_langAtOpen;
    QString m_file;
};

} // namespace sorvik
