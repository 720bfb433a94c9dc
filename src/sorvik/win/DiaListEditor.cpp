/*
 * Builds and drives the list editor shared by the bookmark and history dialogs: build lays out the
 * view, its model, the five image buttons and OK and Cancel, and wires each button to a method
 * here. Move, delete and delete-all check the row count and selection, then call the subclass's
 * row operations and select the moved row or its successor. m_view stays null until build runs,
 * which is why row_count and delete_row test it.
 */
#include "win/DiaListEditor.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "win/DiaBookmark.h"
#include "win/WindowBase.h"

#include <QAbstractItemModel>
#include <QIcon>

namespace sorvik {

DiaListEditor::DiaListEditor(QWidget *parent)
    : qel::XDialog(parent)
{
}

DiaListEditor::~DiaListEditor() = default;

void DiaListEditor::build(const Texts &texts, bool framed, QSizePolicy::Policy vertical,
    const std::function<QAbstractItemModel *(qel::XListView *)> &makeModel)
{
    // Texts holds only pointers, so the strings must outlive the dialog; the callers pass string
    // literals.
    m_texts = texts;
    qel::XMainPanel *content = createContentPanel(true);
    qel::XPanel *row = content->createPanelHorizontal(true);
    if (framed)
        row->setFrameShape(QFrame::StyledPanel);

    m_view = row->add(new qel::XListView(), true);
    m_view->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_view->setMinimumWidth(480);
    // The icon of every row would be looked up to size the list otherwise.
    m_view->setUniformItemSizes(true);
    // makeModel runs after the view exists, so the model can take it as parent and read its state
    // (DiaHistory reads its palette).
    m_view->setModel(makeModel(m_view));

    qel::XPanel *column = row->createPanelVertical(false);
    column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    const QSize iconSize(16, 16);
    auto imageButton = [&](const char *icon, const char *tip, std::function<void()> action) {
        *column->createButtonImageIcon(WindowBase::icon_path(QLatin1String(icon)), qel::xt(QLatin1String(tip)),
            iconSize) += std::move(action);
    };
    imageButton("ar_up.svg", texts.up, [this]() { move_up(); });
    imageButton("ar_down.svg", texts.down, [this]() { move_down(); });
    imageButton("edit.svg", texts.edit, [this]() { on_edit_button(); });
    imageButton("delete.svg", texts.remove, [this]() { delete_row(); });
    column->createSpacer();
    imageButton("delete_all.svg", texts.removeAll, [this]() { delete_all(); });

    qel::XPanel *buttons = content->createPanelHorizontal(false);
    *buttons->createButton(QIcon(DiaBookmark::button_icon(true)), qel::xt(QStringLiteral("OK"))) +=
        [this]() { on_ok_button(); };
    *buttons->createButton(QIcon(DiaBookmark::button_icon(false)), qel::xt(QStringLiteral("Cancel"))) +=
        [this]() { reject(); };
    buttons->createSpacer();
}

int DiaListEditor::row_count() const
{
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    return model ? model->rowCount() : 0;
}

void DiaListEditor::move_up()
{
    if (row_count() < 2)
        return;
    const int row = m_view->get_selected_row();
    // The debug line is logged before the row is checked, so it also shows -1 or 0 when nothing
    // moves.
    if (m_texts.upLine)
        qel::logDebug(m_texts.upLine, row);
    if (row < 1)
        return;
    swap_rows(row, row - 1);
    m_view->select_row(row - 1);
}

void DiaListEditor::move_down()
{
    const int count = row_count();
    if (count < 2)
        return;
    const int row = m_view->get_selected_row();
    // With 3 rows, row 2 gives 3 >= 3 and stays put; row 1 swaps with row 2, and row 2 is then
    // selected.
    if (row < 0 || row + 1 >= count)
        return;
    swap_rows(row, row + 1);
    m_view->select_row(row + 1);
}

void DiaListEditor::delete_row()
{
    if (!m_view || !m_view->model())
        return;
    QEL_CHECK_NULL(m_view->selectionModel());
    const int row = m_view->get_selected_row();
    if (row < 0)
        return;
    remove_at(row);
    const int count = row_count();
    // With 3 rows, deleting row 2 leaves 2 rows and selects row 1; deleting row 0 selects the new
    // row 0.
    m_view->select_row(row < count ? row : count - 1);
}

void DiaListEditor::delete_all()
{
    if (row_count() == 0)
        return;
    if (qel::XBox::ask_yes_no_default_no(
            this, qel::xt(QLatin1String(m_texts.askTitle)), qel::xt(QLatin1String(m_texts.askText)))
        != qel::XBox::YES)
        return;
    remove_all();
}

} // namespace sorvik
