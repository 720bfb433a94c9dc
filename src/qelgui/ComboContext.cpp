// vistra.combo: an editable combo box with a search history and the
// framework's editor (arrow keys open the list, return adds the text to the
// history) and a typed combo box of font scales; every listener writes what
// it received into a status line.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace {

int combo(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.combo"));
    auto *status = new qel::XLabel(QStringLiteral("Type a pattern and press return; arrow down opens the history."));
    status->setSunken();
    status->setMinimumHeight(28);
    auto say = [status](const QString &text) { status->setString(text); };

    root->add(new qel::XLabel(QStringLiteral("Name patterns (history)")), false);
    auto *history = root->add(new qel::XComboBox(), false);
    history->set_XLineEdit(true);
    // Qt would add the text on return by itself; the history rule decides instead.
    history->setInsertPolicy(QComboBox::NoInsert);
    for (const char *pattern : {"*.cpp", "*.h", "CMakeLists.txt", "-", "*.md"})
        history->add(QString::fromLatin1(pattern), QVariant(), QStringLiteral("a pattern used before"));
    history->listenerReturnText += [history, say](const QString &text) {
        if (text.isEmpty())
            return;
        history->add_to_history(text, Qt::MatchCaseSensitive);
        say(QStringLiteral("search for '%1', %2 patterns in the history").arg(text).arg(history->count()));
    };
    history->listenerActivatedText += [say](const QString &t) { say(QStringLiteral("chosen: ") + t); };
    history->appendContextMenu([say](qel::XComboBox *box) {
        QMenu menu;
        menu.addAction(QStringLiteral("Remove current pattern"),
            [box, say] { say(QStringLiteral("removed %1").arg(box->item_remove(box->currentText()))); });
        qel::XNestedLoop::exec(menu, QCursor::pos(), box);
    });

    root->add(new qel::XLabel(QStringLiteral("Font scale (typed values)")), false);
    auto *scale = root->add(new qel::XTypedComboBox<unsigned>(), false);
    for (unsigned percent = 100; percent <= 300; percent += 10)
        scale->add_value(percent, percent == 100 ? QStringLiteral("100 (default)") : QString());
    scale->listenerItem += [say](qel::XGenericItem<unsigned> item) {
        say(QStringLiteral("scale %1 % from the item '%2'").arg(item.value).arg(item.text));
    };
    scale->select(150);

    auto *scope = root->add(new qel::XComboBox(), false);
    scope->set_data(std::vector<qel::ComboBoxData>{{QStringLiteral("File"), QStringLiteral("0"), QStringLiteral("whole files")},
                          {QStringLiteral("Paragraph"), QStringLiteral("1"), QStringLiteral("within a paragraph")},
                          {QStringLiteral("Sentence"), QStringLiteral("2"), QStringLiteral("within a sentence")}},
        false);
    scope->listenerCurrentIndexText += [say](const QString &t) { say(QStringLiteral("scope: ") + t); };
    root->add(new QWidget(), true);
    root->add(status, false);

    root->resize(420, 300);
    root->show();
    // The history opens once at the start, as the arrow keys would open it;
    // not when the window was closed meanwhile (a run closed after a time on a
    // slow machine): a list shown over a closed window would keep the program
    // running after its last window went.
    QTimer::singleShot(300, history, [history] {
        if (history->window()->isVisible())
            history->showPopup();
    });
    return kernel.exec();
}

const qel::TestGuiContextAdder comboContext(combo, QStringLiteral("vistra.combo"),
    QStringLiteral("editable combo box with history and the framework editor, typed combo box"));

} // namespace
