#pragma once

#include "qel/vistra/XDialog.h"

namespace qel {
class XListView;
}

namespace sorvik {

class ListModelBookmarks;

// The bookmark editor: a copy of the stored list that can be reordered,
// retitled, thinned out or emptied. OK writes the copy into the store and
// saves the file; Cancel leaves both as they were. GUI thread only.
class DiaEditBookmarks : public qel::XDialog
{
public:
    explicit DiaEditBookmarks(QWidget *parent = nullptr);
    ~DiaEditBookmarks() override;

    void setup();

    void move_up();
    void move_down();
    void on_edit_bookmark();
    void delete_row();
    void delete_all();
    void on_accept();

    qel::XListView *view() const { return m_view; }
    ListModelBookmarks *model() const;

private:
    qel::XListView *m_view = nullptr;
};

} // namespace sorvik
