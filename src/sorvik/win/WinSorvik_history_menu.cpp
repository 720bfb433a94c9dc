// "Edit History" on the line-edit menus of the find panel's three history
// combos (content, name pattern, NOT pattern).
#include "win/WinSorvik.h"

#include "qel/Logger.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"
#include "win/DiaHistory.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace sorvik {

void WinSorvik::on_edit_history_menu(qel::XComboBox *combo, std::optional<QPoint> at)
{
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    qel::logDebug("WinSorvik::on_edit_history_menu");
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->addSeparator();
    // Owned by the menu: a line-edit menu is made for every right click, and
    // actions left on the window would pile up.
    QPointer<WinSorvik> self(this);
    QPointer<qel::XComboBox> box(combo);
    auto *action = new qel::XAction(menu.get(), QStringLiteral("Edit History"), std::function<void()>());
    *action += [self, box]() {
        if (self && box)
            self->edit_combo_history(box);
    };
    menu->addAction(action);
    qel::XNestedLoop::exec(*menu, at ? *at : QCursor::pos());
}

void WinSorvik::edit_combo_history(qel::XComboBox *combo)
{
    const QString current = combo->currentText();
    QPointer<qel::XComboBox> box(combo);
    const DiaHistory::Result result = DiaHistory::run(combo->get_string_items(), this);
    // The window may have been closed while the editor ran.
    if (!result.accepted || !box)
        return;
    combo->set_data(result.texts, false);
    const int index = combo->item_index(current);
    if (index >= 0)
        combo->item_index_select(index, false);
}

} // namespace sorvik
