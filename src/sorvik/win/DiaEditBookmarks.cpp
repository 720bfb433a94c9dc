#include "win/DiaEditBookmarks.h"

#include "data/Bookmarks.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "win/DiaBookmark.h"
#include "win/ListModelBookmarks.h"
#include "win/WindowBase.h"

#include <QIcon>

namespace sorvik {

DiaEditBookmarks::DiaEditBookmarks(QWidget *parent)
    : qel::XDialog(parent)
{
}

DiaEditBookmarks::~DiaEditBookmarks() = default;

ListModelBookmarks *DiaEditBookmarks::model() const
{
    return m_view ? dynamic_cast<ListModelBookmarks *>(m_view->model()) : nullptr;
}

void DiaEditBookmarks::setup()
{
    qel::XMainPanel *content = createContentPanel(true);
    qel::XPanel *frame = content->createPanelHorizontal(true);
    frame->setFrameShape(QFrame::StyledPanel);

    m_view = frame->add(new qel::XListView(), true);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_view->setMinimumWidth(480);
    // The icon of every row would be looked up to size the list otherwise.
    m_view->setUniformItemSizes(true);
    m_view->setModel(new ListModelBookmarks(Bookmarks::from_tree(Bookmarks::tree()), m_view));

    qel::XPanel *column = frame->createPanelVertical(false);
    column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    const QSize iconSize(16, 16);
    auto imageButton = [&](const char *icon, const char *tip, void (DiaEditBookmarks::*action)()) {
        *column->createButtonImageIcon(WindowBase::icon_path(QLatin1String(icon)), qel::xt(QLatin1String(tip)),
            iconSize) += [this, action]() { (this->*action)(); };
    };
    imageButton("ar_up.svg", "Move Bookmark up", &DiaEditBookmarks::move_up);
    imageButton("ar_down.svg", "Move Bookmark down", &DiaEditBookmarks::move_down);
    imageButton("edit.svg", "Edit Bookmark", &DiaEditBookmarks::on_edit_bookmark);
    imageButton("delete.svg", "Delete Bookmark", &DiaEditBookmarks::delete_row);
    column->createSpacer();
    imageButton("delete_all.svg", "Delete all Bookmark", &DiaEditBookmarks::delete_all);

    qel::XPanel *buttons = content->createPanelHorizontal(false);
    *buttons->createButton(QIcon(DiaBookmark::button_icon(true)), qel::xt(QStringLiteral("OK"))) +=
        [this]() { on_accept(); };
    *buttons->createButton(QIcon(DiaBookmark::button_icon(false)), qel::xt(QStringLiteral("Cancel"))) +=
        [this]() { reject(); };
    buttons->createSpacer();
}

void DiaEditBookmarks::move_up()
{
    ListModelBookmarks *m = model();
    if (!m || m->rowCount() < 2)
        return;
    const int row = m_view->get_selected_row();
    qel::logDebug("DiaEditBookmarks::setup, up, row:$", row);
    if (row < 1)
        return;
    m->swap(row, row - 1);
    m_view->select_row(row - 1);
}

void DiaEditBookmarks::move_down()
{
    ListModelBookmarks *m = model();
    if (!m || m->rowCount() < 2)
        return;
    const int row = m_view->get_selected_row();
    if (row < 0 || row + 1 >= m->rowCount())
        return;
    m->swap(row, row + 1);
    m_view->select_row(row + 1);
}

void DiaEditBookmarks::on_edit_bookmark()
{
    ListModelBookmarks *m = model();
    if (!m)
        return;
    const int row = m_view->get_selected_row();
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
    if (bookmark.title.trimmed().isEmpty())
        return;
    qel::logDebug("DiaEditBookmarks::on_edit_bookmark, got bm <$>", Bookmarks::toString(bookmark));
    m->set_row(row, bookmark);
    m_view->select_row(row);
}

void DiaEditBookmarks::delete_row()
{
    ListModelBookmarks *m = model();
    if (!m)
        return;
    QEL_CHECK_NULL(m_view->selectionModel());
    const int row = m_view->get_selected_row();
    if (row < 0)
        return;
    qel::logDebug("DiaEditBookmarks::delete_row, row:$", row);
    m->remove_row(row);
    const int next = row < m->rowCount() ? row : m->rowCount() - 1;
    m_view->select_row(next);
    qel::logDebug("DiaEditBookmarks::setup, delete row:$", row);
}

void DiaEditBookmarks::delete_all()
{
    ListModelBookmarks *m = model();
    // Nothing to delete: no question.
    if (!m || m->rowCount() == 0)
        return;
    if (qel::XBox::ask_yes_no(this, qel::xt(QStringLiteral("Delete Bookmarks")),
            qel::xt(QStringLiteral("Do you really want to delete\nall Bookmarks ?")))
        != qel::XBox::YES)
        return;
    qel::logDebug("delete all bookmarks");
    qel::logDebug("DiaEditBookmarks::delete_all");
    m->clear_all();
}

void DiaEditBookmarks::on_accept()
{
    qel::logDebug("DiaEditBookmarks::on_accept");
    ListModelBookmarks *m = model();
    QEL_CHECK_NULL(m);
    Bookmarks::to_tree(Bookmarks::tree(), m->list());
    Bookmarks::save();
    accept();
}

} // namespace sorvik
