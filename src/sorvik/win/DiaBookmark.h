#pragma once

#include "data/Bookmarks.h"
#include "qel/vistra/XDialog.h"

namespace qel {
class XLineEdit;
}

namespace sorvik {

// One bookmark in a modal dialog: its title can be changed, its path only
// read. The caller sets the window title. GUI thread only.
class DiaBookmark : public qel::XDialog
{
public:
    explicit DiaBookmark(QWidget *parent = nullptr);
    ~DiaBookmark() override;

    void setup(const Bookmarks::Bookmark &bookmark);
    // The title as accepted (trimmed) and the path.
    Bookmarks::Bookmark get_bookmark() const { return Bookmarks::Bookmark{m_title, m_path}; }

    // The OK or Cancel icon of the program's dialogs, its dark twin under the dark style.
    static QString button_icon(bool ok);

    qel::XLineEdit *editName() const { return m_editName; }
    qel::XLineEdit *editPath() const { return m_editPath; }

private:
    void on_ok();

    QString m_title;
    QString m_path;
    qel::XLineEdit *m_editName = nullptr;
    qel::XLineEdit *m_editPath = nullptr;
};

} // namespace sorvik
