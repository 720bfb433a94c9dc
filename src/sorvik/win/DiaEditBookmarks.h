#pragma once

#include "win/DiaListEditor.h"

namespace sorvik {

class ListModelBookmarks;

// The bookmark editor: a copy of the stored list that can be reordered,
// retitled, thinned out or emptied. OK writes the copy into the store and
// saves the file; Cancel leaves both as they were. GUI thread only.
class DiaEditBookmarks : public DiaListEditor
{
public:
    explicit DiaEditBookmarks(QWidget *parent = nullptr);
    ~DiaEditBookmarks() override;

    void setup();

    void on_edit_bookmark();
    void on_accept();

    ListModelBookmarks *model() const;

protected:
    void swap_rows(int a, int b) override;
    void remove_at(int row) override;
    void remove_all() override;
    void on_edit_button() override { on_edit_bookmark(); }
    void on_ok_button() override { on_accept(); }
};

} // namespace sorvik
