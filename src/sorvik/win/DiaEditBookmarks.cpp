/*
 * Fills the shared list editor with bookmarks: setup builds it on a model made from the stored
 * bookmark tree, and the row operations forward to that model. The edit button opens a DiaBookmark
 * on the selected row, and OK writes the model's list back into the tree and saves. Until OK the
 * store is untouched.
 */
#include "win/DiaEditBookmarks.h"

#include "data/Bookmarks.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XListView.h"
#include "win/DiaBookmark.h"
#include "win/ListModelBookmarks.h"

namespace sorvik {

DiaEditBookmarks::DiaEditBookmarks(QWidget *parent)
    : DiaListEditor(parent)
{
}

DiaEditBookmarks::~DiaEditBookmarks() = default;

ListModelBookmarks *DiaEditBookmarks::model() const
{
    // Null before setup has built the view, or when the view's model is not a ListModelBookmarks;
    // each caller here checks for that.
    return view() ? dynamic_cast<ListModelBookmarks *>(view()->model()) : nullptr;
}

void DiaEditBookmarks::setup()
{
    Texts texts{"Move Bookmark up", "Move Bookmark down", "Edit Bookmark", "Delete Bookmark", "Delete all Bookmark",
        "Delete Bookmarks", "Do you really want to delete\nall Bookmarks ?"};
    texts.upLine = "DiaEditBookmarks::setup, up, row:$";
    build(texts, true, QSizePolicy::Expanding, [](qel::XListView *view) {
        return new ListModelBookmarks(Bookmarks::from_tree(Bookmarks::tree()), view);
    });
}

void DiaEditBookmarks::swap_rows(int a, int b)
{
    if (ListModelBookmarks *m = model())
        m->swap(a, b);
}

void DiaEditBookmarks::remove_at(int row)
{
    ListModelBookmarks *m = model();
    if (!m)
        return;
    qel::logDebug("DiaEditBookmarks::delete_row, row:$", row);
    m->remove_row(row);
    qel::logDebug("DiaEditBookmarks::setup, delete row:$", row);
}

void DiaEditBookmarks::remove_all()
{
    ListModelBookmarks *m = model();
    if (!m)
        return;
    qel::logDebug("delete all bookmarks");
    qel::logDebug("DiaEditBookmarks::delete_all");
    m->clear_all();
}

void DiaEditBookmarks::on_edit_bookmark()
{
    ListModelBookmarks *m = model();
    if (!m)
        return;
    const int row = view()->get_selected_row();
    if (row < 0)
        return;
    DiaBookmark dialog(this);
    dialog.setTitle(QStringLiteral("Bookmark"));
    dialog.setup(m->list()[std::size_t(row)]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Bookmarks::Bookmark bookmark = dialog.get_bookmark();
    qel::logDebug("WinSorvik::DiaEditBookmarks::on_edit_bookmark");
    qel::logDebug("bm:$", Bookmarks::toString(bookmark));
    // The dialog already trimmed the title, so a title left blank keeps the row as it was rather
    // than storing a nameless bookmark.
    if (bookmark.title.trimmed().isEmpty())
        return;
    qel::logDebug("DiaEditBookmarks::on_edit_bookmark, got bm <$>", Bookmarks::toString(bookmark));
    m->set_row(row, bookmark);
    view()->select_row(row);
}

void DiaEditBookmarks::on_accept()
{
    qel::logDebug("DiaEditBookmarks::on_accept");
    ListModelBookmarks *m = model();
    QEL_CHECK_NULL(m);
    // The tree is updated before save() so the file gets the edited list; Cancel takes none of
    // these steps.
    Bookmarks::to_tree(Bookmarks::tree(), m->list());
    Bookmarks::save();
    accept();
}

} // namespace sorvik
