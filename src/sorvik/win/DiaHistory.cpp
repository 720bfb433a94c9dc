/*
 * Fills the shared list editor with the texts of one search history: run builds the dialog from
 * the given texts, shows it modally and, after OK, reads the edited texts back from the model. The
 * row operations forward to the model, and edit asks for a new text in an input box. The caller's
 * vector is not changed; the caller gets the result instead.
 */
#include "win/DiaHistory.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XTools.h"
#include "win/ListModelHistory.h"

namespace sorvik {

DiaHistory::DiaHistory(QWidget *parent)
    : DiaListEditor(parent)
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
        // The model is read while the dialog still exists, since the view and its model are the
        // dialog's children.
        result.texts = dialog.model()->texts();
        result.accepted = true;
    }
    return result;
}

ListModelHistory *DiaHistory::model() const
{
    QEL_CHECK_NULL(view());
    auto *m = dynamic_cast<ListModelHistory *>(view()->model());
    QEL_CHECK_NULL(m);
    return m;
}

void DiaHistory::setup(const std::vector<QString> &texts)
{
    qel::logDebug("DiaHistory::setup");
    build({"Move History Item up", "Move History Item down", "Edit History Item", "Delete History Item",
              "Delete all History Items", "Delete History", "Do you really want to delete\nall History Elements ?"},
        false, QSizePolicy::MinimumExpanding, [&texts](qel::XListView *view) {
            auto *model = new ListModelHistory(texts, view);
            // The dark style sheet reaches the view's palette, not the application's:
            // rows in the application's light brushes would hide the light text.
            view->ensurePolished();
            model->setPalette(view->palette());
            return model;
        });
}

void DiaHistory::swap_rows(int a, int b) { model()->swap(a, b); }

void DiaHistory::remove_at(int row) { model()->remove_row(row); }

void DiaHistory::remove_all() { model()->clear_all(); }

void DiaHistory::edit_row()
{
    ListModelHistory *m = model();
    // With no selection the row is -1 and nothing is asked.
    const int row = view()->get_selected_row();
    if (row < 0)
        return;
    const QString old = m->hist_at(row);
    qel::logDebug("DiaHistory::edit_row, '$'", old);
    const QString text = qel::XBoxInput::get_text(this, QStringLiteral("Edit History"), old, QString());
    // An empty answer or the old text leaves the row and its selection untouched, so a history row
    // is never blanked.
    if (text.isEmpty() || text == old)
        return;
    m->set_hist_at(row, text);
    view()->select_row(row);
}

} // namespace sorvik
