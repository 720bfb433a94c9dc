#include "win/DiaHistory.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "win/DiaBookmark.h"
#include "win/ListModelHistory.h"
#include "win/WindowBase.h"

#include <QIcon>

namespace sorvik {

DiaHistory::DiaHistory(QWidget *parent)
    : qel::XDialog(parent)
{
}

DiaHistory::~DiaHistory() = default;

DiaHistory::Result DiaHistory::run(const std::vector<QString> &texts, QWidget *parent)
{
    DiaHistory dialog(parent);
    dialog.setup(texts);
    dialog.setTitle(qel::xt(QStringLiteral("History Editor")));
    Result result;
    if (dialog.exec() == QDialog::Accepted) {
        result.texts = dialog.model()->texts();
        result.accepted = true;
    }
    return result;
}

ListModelHistory *DiaHistory::model() const
{
    QEL_CHECK_NULL(m_view);
    auto *m = dynamic_cast<ListModelHistory *>(m_view->model());
    QEL_CHECK_NULL(m);
    return m;
}

void DiaHistory::setup(const std::vector<QString> &texts)
{
    qel::logDebug("DiaHistory::setup");
    qel::XMainPanel *content = createContentPanel(true);
    qel::XPanel *row = content->createPanelHorizontal(true);

    m_view = row->add(new qel::XListView(), true);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_view->setMinimumWidth(480);
    m_view->setUniformItemSizes(true);
    auto *model = new ListModelHistory(texts, m_view);
    // The dark style sheet reaches the view's palette, not the application's:
    // rows in the application's light brushes would hide the light text.
    m_view->ensurePolished();
    model->setPalette(m_view->palette());
    m_view->setModel(model);

    qel::XPanel *column = row->createPanelVertical(false);
    column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    const QSize iconSize(16, 16);
    auto imageButton = [&](const char *icon, const char *tip, void (DiaHistory::*action)()) {
        *column->createButtonImageIcon(WindowBase::icon_path(QLatin1String(icon)), qel::xt(QLatin1String(tip)),
            iconSize) += [this, action]() { (this->*action)(); };
    };
    imageButton("ar_up.svg", "Move History Item up", &DiaHistory::move_up);
    imageButton("ar_down.svg", "Move History Item down", &DiaHistory::move_down);
    imageButton("edit.svg", "Edit History Item", &DiaHistory::edit_row);
    imageButton("delete.svg", "Delete History Item", &DiaHistory::delete_row);
    column->createSpacer();
    imageButton("delete_all.svg", "Delete all History Items", &DiaHistory::delete_all);

    qel::XPanel *buttons = content->createPanelHorizontal(false);
    *buttons->createButton(QIcon(DiaBookmark::button_icon(true)), qel::xt(QStringLiteral("OK"))) +=
        [this]() { accept(); };
    *buttons->createButton(QIcon(DiaBookmark::button_icon(false)), qel::xt(QStringLiteral("Cancel"))) +=
        [this]() { reject(); };
    buttons->createSpacer();
}

void DiaHistory::move_up()
{
    ListModelHistory *m = model();
    if (m->rowCount() < 2)
        return;
    const int row = m_view->get_selected_row();
    if (row < 1)
        return;
    m->swap(row, row - 1);
    m_view->select_row(row - 1);
}

void DiaHistory::move_down()
{
    ListModelHistory *m = model();
    if (m->rowCount() < 2)
        return;
    const int row = m_view->get_selected_row();
    if (row < 0 || row + 1 >= m->rowCount())
        return;
    m->swap(row, row + 1);
    m_view->select_row(row + 1);
}

void DiaHistory::edit_row()
{
    ListModelHistory *m = model();
    const int row = m_view->get_selected_row();
    if (row < 0)
        return;
    const QString old = m->hist_at(row);
    qel::logDebug("DiaHistory::edit_row, '$'", old);
    const QString text = qel::XBoxInput::get_text(this, QStringLiteral("Edit History"), old, QString());
    if (text.isEmpty() || text == old)
        return;
    m->set_hist_at(row, text);
    m_view->select_row(row);
}

void DiaHistory::delete_row()
{
    ListModelHistory *m = model();
    const QItemSelectionModel *selModel = m_view->selectionModel();
    QEL_CHECK_NULL(selModel);
    const int row = selModel->currentIndex().row();
    if (!m->isRow(row))
        return;
    const int next = row == m->rowCount() - 1 ? m->rowCount() - 2 : row;
    m->remove_row(row);
    m_view->select_row(next);
}

void DiaHistory::delete_all()
{
    // Nothing to delete: no question.
    if (model()->rowCount() == 0)
        return;
    if (qel::XBox::ask_yes_no(this, qel::xt(QStringLiteral("Delete History")),
            qel::xt(QStringLiteral("Do you really want to delete\nall History Elements ?")))
        != qel::XBox::YES)
        return;
    model()->clear_all();
}

} // namespace sorvik
