#pragma once

#include "qel/vistra/XDialog.h"

#include <QSizePolicy>

#include <functional>

class QAbstractItemModel;

namespace qel {
class XListView;
}

namespace sorvik {

// The modal list editor behind the bookmark editor and the search-history
// editor: a list view beside a column of image buttons (up, down, edit,
// delete and, set apart, delete all), OK and Cancel below. Moving, deleting
// and emptying rows are done here through the row operations of the
// subclass; what a row holds, how it is edited and what OK keeps are the
// subclass's. Before the list is built the buttons' functions do nothing.
// GUI thread only.
class DiaListEditor : public qel::XDialog
{
public:
    ~DiaListEditor() override;

    // Up and down swap the selected row with its neighbour and keep it selected.
    void move_up();
    void move_down();
    // Removes the selected row without asking and selects the row that takes
    // its number, or the new last row.
    void delete_row();
    // Asks first; an empty list asks nothing.
    void delete_all();

    qel::XListView *view() const { return m_view; }

protected:
    // Tool tips of the five buttons and the question of "delete all", all
    // translated when shown; `upLine`, when set, is a debug line logged with
    // the selected row on every move up.
    struct Texts
    {
        const char *up;
        const char *down;
        const char *edit;
        const char *remove;
        const char *removeAll;
        const char *askTitle;
        const char *askText;
        const char *upLine = nullptr;
    };

    explicit DiaListEditor(QWidget *parent);

    // Builds the dialog; `makeModel` gets the list view and gives the model,
    // made with the view as its parent. `framed` draws a frame around the
    // list and its buttons; `vertical` is the list's vertical size policy.
    void build(const Texts &texts, bool framed, QSizePolicy::Policy vertical,
        const std::function<QAbstractItemModel *(qel::XListView *)> &makeModel);

    // The model's row operations; rows given are inside the model.
    virtual void swap_rows(int a, int b) = 0;
    virtual void remove_at(int row) = 0;
    virtual void remove_all() = 0;
    // The edit button and the OK button.
    virtual void on_edit_button() = 0;
    virtual void on_ok_button() { accept(); }

private:
    int row_count() const;

    Texts m_texts{};
    qel::XListView *m_view = nullptr;
};

} // namespace sorvik
