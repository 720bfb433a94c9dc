/*
 * Implements the application-list editor. setup builds a list view over a ListModelPrograms made
 * from the given tree, a column of image buttons, a PanelProgram form with Apply, Test and
 * Enabled, and OK and Cancel below; it also keeps a copy of the tree for Cancel and Reset. The
 * selection model's currentRowChanged runs keep_form and then on_current_row, so edits go into the
 * row they were made in before the form loads the next row. Row operations call keep_form before
 * changing rows and then select the resulting row, which reloads the form. Apply and OK write the
 * form through store_form and pass the model's tree to XAppManager, while Cancel passes the
 * opening copy; OK and Cancel also save.
 */
#include "win/WinEditorApps.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "win/DiaBookmark.h"
#include "win/ListModelPrograms.h"
#include "win/PanelProgram.h"
#include "win/WholeScrollArea.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XProcess.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QIcon>
#include <QItemSelectionModel>

namespace sorvik {

bool WinEditorApps::is_open = false;

namespace {

// The questions of this window are asked without a parent window; each
// removes or resets, so No is the default answer.
bool ask(const QString &title, const QString &text)
{
    // Only an explicit Yes counts; closing the box or pressing No gives false.
    return qel::XBox::ask_yes_no_default_no(nullptr, title, text) == qel::XBox::YES;
}

} // namespace

WinEditorApps::WinEditorApps(QWidget *parent)
    : WindowBase(parent)
{
    set_icon(QStringLiteral(":/sk/icons/app.svg"), QSize(64, 64));
    // Stays true until the destructor clears it.
    is_open = true;
}

WinEditorApps::~WinEditorApps()
{
    qel::logDebug("WinPrograms::~WinPrograms");
    is_open = false;
}

QString WinEditorApps::win_name() const
{
    return QStringLiteral("Apps");
}

void WinEditorApps::setup(qel::XNode *nView, const qel::XTree &tree)
{
    QEL_CHECK_NULL(nView);
    QEL_ASSERT(m_model == nullptr);
    setNodeWin(nView);
    // This copy is what Cancel and Reset go back to, whatever the model later does with the tree.
    tree.copy(m_treeAtOpen, XType_App::instance());
    m_treeAtOpen.set_parent_recursive();

    setTitle(qel::xt(QStringLiteral("Edit Applications")));
    setCloseOnKeyEscape();
    qel::XMainPanel *content = createContentPanel(true);

    qel::XPanel *upper = content->createPanelHorizontal(true);
    qel::XPanel *listPanel = upper->createPanelVertical(true);
    m_view = listPanel->add(new qel::XListView(), true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    // With stretch 1 the list takes the spare room beside the button column, which the Maximum
    // policy holds at its size hint.
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_view->setSizePolicy(policy);
    m_view->setUniformItemSizes(true);

    qel::XPanel *column = upper->createPanelVertical(false);
    column->setFrameShape(QFrame::StyledPanel);
    column->setFrameShadow(QFrame::Sunken);
    column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    const QSize iconSize(16, 16);
    // Each button gets a 16×16 icon, a translated tooltip and a click handler that calls the given
    // member function on this window.
    auto imageButton = [&](const char *icon, const char *tip, void (WinEditorApps::*action)()) {
        *column->createButtonImageIcon(icon_path(QLatin1String(icon)), qel::xt(QLatin1String(tip)), iconSize) +=
            [this, action]() { (this->*action)(); };
    };
    imageButton("ar_up.svg", "Move Application up", &WinEditorApps::on_move_up);
    imageButton("ar_down.svg", "Move Application down", &WinEditorApps::on_move_down);
    imageButton("new.svg", "New Application", &WinEditorApps::on_new_app);
    imageButton("copy.svg", "Copy Application", &WinEditorApps::on_copy_app);
    imageButton("delete.svg", "Delete Application", &WinEditorApps::on_delete_app);
    imageButton("r.svg", "Reset Application List", &WinEditorApps::on_reset);
    // The spacer sets Delete all apart at the bottom of the column, away from the everyday
    // buttons.
    column->createSpacer();
    imageButton("delete_all.svg", "Delete all Applications", &WinEditorApps::on_delete_all);

    qel::XPanel *right = upper->createPanelVertical(true);
    right->setMargins(0, 0, 0, 0);
    m_form = right->add(new PanelProgram());
    right->createSpacer();
    qel::XPanel *actions = right->createPanelHorizontal(false);
    qel::XButton *buttonApply = actions->createButton(qel::xt(QStringLiteral("Apply")));
    buttonApply->setMinimumHeight(50);
    *buttonApply += [this]() { on_apply(); };
    m_buttonTest
        = actions->createButton(QIcon(icon_path(QStringLiteral("app.svg"))), qel::xt(QStringLiteral("Test/Execute")));
    m_buttonTest->setMinimumHeight(50);
    *m_buttonTest += [this]() { on_test_exec(); };
    actions->createSpacer();
    m_checkEnabled = actions->createCheckBox(qel::xt(QStringLiteral("Enabled")), true);
    m_checkEnabled->setMinimumHeight(50);
    // Unchecking only disables the form and Test; the record's flag changes when keep_form, Apply
    // or OK stores the form.
    m_checkEnabled->listenerState += [this](int state) { set_form_enabled(state == Qt::Checked); };

    // The list and the form scroll on a small screen; OK and Cancel stay in sight.
    auto *scroll = new WholeScrollArea();
    scroll->setObjectName(QStringLiteral("scrollContent"));
    // upper first gives its place in the content to the scroll area and then becomes the scrolled
    // widget.
    content->replace(upper, scroll, true);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(upper);

    qel::XPanel *lower = content->createPanelHorizontal(false);
    *lower->createButton(QIcon(DiaBookmark::button_icon(true)), qel::xt(QStringLiteral("OK"))) += [this]() { on_ok(); };
    *lower->createButton(QIcon(DiaBookmark::button_icon(false)), qel::xt(QStringLiteral("Cancel"))) +=
        [this]() { on_cancel(); };
    lower->createSpacer();

    m_model = new ListModelPrograms(tree, XType_App::instance());
    // With this window as parent, the model is deleted together with the window.
    m_model->setParent(this);
    m_view->setModel(m_model);
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current, const QModelIndex &) {
            // keep_form runs first, while m_formRow still names the row being left.
            keep_form();
            on_current_row(current.row());
        });
    // A reset of the model drops the current row without a signal; the
    // operations that keep a row select it again right after, and keep the
    // form's edits before they change the rows.
    QObject::connect(m_model, &QAbstractItemModel::modelReset, this, [this]() {
        if (m_view->get_selected_row() < 0)
            on_current_row(-1);
    });
    // The form edits the current row from the start, so what is typed before
    // any click on the list is applied and kept like any other edit.
    if (m_model->size() > 0)
        m_view->select_row(0);
    else
        on_current_row(-1);
}

void WinEditorApps::set_form_enabled(bool on)
{
    // Without a current row the form has no record to edit.
    const bool editable = on && m_view->get_selected_row() >= 0;
    // Test runs what the form shows, so it follows the form's state.
    m_form->setEnabled(editable);
    m_buttonTest->setEnabled(editable);
}

void WinEditorApps::on_current_row(int row)
{
    if (row < 0) {
        m_formRow = -1;
        // The form shows an empty record so that nothing from the previous row stays visible.
        m_form->set_app(XApp(XApp::Empty{}));
        set_form_enabled(false);
        return;
    }
    const XApp app = m_model->app_at(row);
    m_form->set_app(app);
    const bool enabled = app.is_flagEnabled();
    set_form_enabled(enabled);
    // The box is set after set_form_enabled; its state listener then applies the same value again.
    m_checkEnabled->setChecked(enabled);
    // m_formRow and m_formEnabled are set last and form the baseline keep_form compares against.
    m_formRow = row;
    m_formEnabled = enabled;
}

void WinEditorApps::keep_form()
{
    // The row may be gone after a delete or reset.
    if (m_formRow < 0 || m_formRow >= m_model->size())
        return;
    // A record only looked at stays as stored: the form shows some fields
    // with their placeholders replaced.
    if (!m_form->is_edited() && m_checkEnabled->isChecked() == m_formEnabled)
        return;
    XApp app = m_form->get_app();
    app.set_flagEnabled(m_checkEnabled->isChecked());
    m_model->set_app_at(m_formRow, app);
    // Clearing the edit mark means a second keep_form call for the same change writes nothing.
    m_form->clear_edited();
    m_formEnabled = m_checkEnabled->isChecked();
}

void WinEditorApps::on_move_up()
{
    qel::logDebug("WinEditorApps::on_move_up");
    if (m_model->size() < 2)
        return;
    const int row = m_view->get_selected_row();
    // The first record stays where it is.
    if (row < 1)
        return;
    // keep_form stores the edits while m_formRow still points at the record shown; the later
    // select then finds nothing edited and only reloads the moved record.
    keep_form();
    m_model->swap(row, row - 1);
    m_view->select_row(row - 1);
}

void WinEditorApps::on_move_down()
{
    qel::logDebug("WinEditorApps::on_move_down");
    if (m_model->size() < 2)
        return;
    const int row = m_view->get_selected_row();
    // The last record cannot move down.
    if (row < 0 || row + 1 >= m_model->size())
        return;
    keep_form();
    m_model->swap(row, row + 1);
    m_view->select_row(row + 1);
}

void WinEditorApps::on_new_app()
{
    qel::logDebug("button NEW pressed");
    qel::logDebug("WinEditorApps::on_new_app");
    const int selected = m_view->get_selected_row();
    // With no selection the new record goes to row 0.
    const int row = selected < 0 ? 0 : selected;
    keep_form();
    m_model->newApp(row);
    m_view->select_row(row);
}

void WinEditorApps::on_copy_app()
{
    if (m_model->size() == 0)
        return;
    const int row = m_view->get_selected_row();
    if (row < 0)
        return;
    // The copy is of what the form shows.
    keep_form();
    m_model->copyApp(row);
    m_view->select_row(row);
}

void WinEditorApps::on_delete_app()
{
    // The row is checked against the model size as well, because the current index can point past
    // the end.
    const int row = m_view->selectionModel()->currentIndex().row();
    if (row < 0 || row >= m_model->size())
        return;
    QString text = QStringLiteral("Do you really want to remove Application '$' ?");
    text.replace(QLatin1Char('$'), m_model->app_at(row).get_name(false));
    if (!ask(QStringLiteral("Remove Applications"), text))
        return;
    // Example: with 3 records, deleting row 2 selects row 1; deleting row 0 selects row 0, which
    // now holds the next record; deleting the only record gives -1.
    const int next = row == m_model->size() - 1 ? m_model->size() - 2 : row;
    m_model->delete_row(row);
    m_view->select_row(next);
    qel::logDebug("WinEditorApps::setup, delete row:$", row);
}

void WinEditorApps::on_reset()
{
    qel::logDebug("WinEditorApps::setup, reset app list");
    if (!ask(QStringLiteral("Reset Applications"), QStringLiteral("Do you really want to reset Application List ?")))
        return;
    // Edits still in the form are dropped, because keep_form is not called here.
    m_model->from_tree(m_treeAtOpen);
    m_model->refresh();
    if (m_model->size() > 0)
        m_view->select_row(0);
}

void WinEditorApps::on_delete_all()
{
    if (!ask(QStringLiteral("Remove Applications"), QStringLiteral("Do you really want to remove all Applications?")))
        return;
    // Nothing is selected afterwards; the model-reset handler empties the form when the current
    // row is lost.
    m_model->delete_all();
}

int WinEditorApps::store_form()
{
    const int row = m_view->get_selected_row();
    if (row < 0)
        return -1;
    // Unlike keep_form, this writes the form even when it was not edited, and into the selected
    // row rather than m_formRow.
    XApp app = m_form->get_app();
    app.set_flagEnabled(m_checkEnabled->isChecked());
    m_model->set_app_at(row, app);
    return row;
}

void WinEditorApps::on_apply()
{
    const int row = store_form();
    if (row < 0)
        return;
    m_model->refresh();
    m_view->select_row(row);
    // The list becomes the process-wide list but is not saved; OK or Cancel saves later.
    XAppManager::set_tree(m_model->to_tree());
}

void WinEditorApps::on_test_exec()
{
    // Runs the form as shown, even if it was never applied.
    const XApp app = m_form->get_app();
    qel::logDebug("WinEditorApps::on_test_exec");
    app.show(0);
    // The flag is set and is never reset here.
    qel::XProcess::atomicFlagDebug = true;
    XAppRunner::start_program(&app);
}

void WinEditorApps::on_ok()
{
    qel::logDebug("WinEditorApps::on_ok");
    // What the form shows is kept as Apply would keep it.
    store_form();
    qel::XTree tree = m_model->to_tree();
    tree.show(XType_App::instance(), 0, QString(), false, -1);
    XAppManager::set_tree(std::move(tree));
    XAppManager::save();
    close();
}

void WinEditorApps::on_cancel()
{
    qel::logDebug("WinEditorApps::on_Cancel");
    // The opening list is restored even after an Apply, so Cancel undoes the applied changes as
    // well.
    XAppManager::set_tree(m_treeAtOpen.create_copy(XType_App::instance()));
    XAppManager::save();
    close();
}

} // namespace sorvik
