/*
 * Tests XComboBox through its item helpers, history, selection with and without notification,
 * listener lists, and the optional framework line editor. Recorder attaches to every listener list
 * and writes "name:argument" entries in call order, so tests compare exact sequences. QComboBox
 * signals are emitted directly to show which list each one feeds. The XTools debug flag is
 * process-wide, so the test that sets it turns it off again at the end.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

using qel::XComboBox;

namespace {

// Builds the vector<QString> form that set_data takes and items returns, from Latin-1 literals.
std::vector<QString> texts(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *s : list)
        out.push_back(QString::fromLatin1(s));
    return out;
}

// Records every listener of a combo box as "name:argument".
struct Recorder
{
    // Each listener captures this, so the Recorder must stay alive while the box can fire.
    explicit Recorder(XComboBox &box)
    {
        box.listenerReturnPressed += [this] { calls << "return"; };
        box.listenerReturnText += [this](const QString &t) { calls << "returnText:" + t; };
        box.listenerActivatedIndex += [this](int i) { calls << QStringLiteral("activated:%1").arg(i); };
        box.listenerActivatedText += [this](const QString &t) { calls << "activatedText:" + t; };
        box.listenerHighlightedIndex += [this](int i) { calls << QStringLiteral("highlighted:%1").arg(i); };
        box.listenerHighlightedText += [this](const QString &t) { calls << "highlightedText:" + t; };
        box.listenerCurrentIndex += [this](int i) { calls << QStringLiteral("index:%1").arg(i); };
        box.listenerCurrentIndexText += [this](const QString &t) { calls << "indexText:" + t; };
        box.listenerCurrentText += [this](const QString &t) { calls << "text:" + t; };
        box.listenerEditText += [this](const QString &t) { calls << "edit:" + t; };
    }
    QStringList calls;
};

} // namespace

// add with the text "-" inserts a separator: its text is empty, its accessible description is
// "separator", and the data and tooltip given with it are dropped. An empty tooltip adds no
// tooltip role.
TEST(XComboBox, AddingItemsSeparatorsAndData)
{
    XComboBox box;
    box.add(QStringLiteral("one"), QVariant(QStringLiteral("d1")), QStringLiteral("tip one"));
    box.add(QStringLiteral("-"), QVariant(QStringLiteral("ignored")), QStringLiteral("ignored tip"));
    box.add(qel::ComboBoxData{QStringLiteral("two"), QStringLiteral("d2"), QString()});
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemData(0), QVariant(QStringLiteral("d1")));
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole), QVariant(QStringLiteral("tip one")));
    EXPECT_EQ(box.itemText(1), "") << "a separator, not an item with the text '-'";
    EXPECT_EQ(box.itemData(1, Qt::AccessibleDescriptionRole), QVariant(QStringLiteral("separator")));
    EXPECT_FALSE(box.itemData(1).isValid());
    EXPECT_FALSE(box.itemData(1, Qt::ToolTipRole).isValid());
    EXPECT_EQ(box.itemData(2), QVariant(QStringLiteral("d2")));
    EXPECT_FALSE(box.itemData(2, Qt::ToolTipRole).isValid());

    // set_data with false replaces every item and with true appends; appended string items carry
    // no data.
    box.set_data(texts({"a", "b"}), false);
    EXPECT_EQ(box.items(), texts({"a", "b"})) << "replaced";
    box.set_data(texts({"c"}), true);
    EXPECT_EQ(box.get_string_items(), texts({"a", "b", "c"})) << "appended";
    EXPECT_FALSE(box.itemData(2).isValid());
    box.set_data(std::vector<qel::ComboBoxData>{{"x", "dx", "tx"}}, false);
    EXPECT_EQ(box.items(), texts({"x"}));
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole), QVariant(QStringLiteral("tx")));

    XComboBox configured;
    // set_args returns the box for chaining; GROWABLE gives the shared growable size policy and
    // true makes the box editable.
    EXPECT_EQ(configured.set_args(qel::GROWABLE, true, texts({"p", "q"})), &configured);
    EXPECT_TRUE(configured.isEditable());
    EXPECT_EQ(configured.sizePolicy(), qel::growableSizePolicy());
    EXPECT_EQ(configured.items(), texts({"p", "q"}));
}

// add_to_history appends a text only if no item matches under the given flags, and it keeps the
// current index. An existing match stays where it is. MatchFixedString ignores case, and a prefix
// alone is not a match.
TEST(XComboBox, HistoryKeepsEachTextOnceAndLast)
{
    struct Row
    {
        const char *name;
        Qt::MatchFlags flags;
        std::vector<QString> added;
        std::vector<QString> expected;
    };
    const Row rows[] = {
        {"same text twice", Qt::MatchCaseSensitive, texts({"*.txt", "*.txt"}), texts({"old", "*.txt"})},
        {"capitals apart with flag 16", Qt::MatchCaseSensitive, texts({"word", "WORD"}), texts({"old", "word", "WORD"})},
        {"capitals alike without it", Qt::MatchFixedString, texts({"word", "WORD"}), texts({"old", "word"})},
        {"an existing item stays where it is", Qt::MatchCaseSensitive, texts({"new", "old"}), texts({"old", "new"})},
        {"a prefix is no match", Qt::MatchCaseSensitive, texts({"ol"}), texts({"old", "ol"})},
    };
    for (const Row &row : rows) {
        XComboBox box;
        box.set_data(texts({"old"}), false);
        box.setCurrentIndex(0, true);
        for (const QString &t : row.added)
            box.add_to_history(t, row.flags);
        EXPECT_EQ(box.items(), row.expected) << row.name;
        EXPECT_EQ(box.currentIndex(), 0) << row.name;
    }
}

// item_select returns the selected index, or -1 for an unknown text without changing the
// selection. With false, it blocks signals for the change and then restores the earlier blocking
// state.
TEST(XComboBox, SelectionWithAndWithoutNotification)
{
    XComboBox box;
    box.set_data(texts({"alpha", "beta", "gamma"}), false);
    Recorder r(box);
    kit::LogCapture log;

    EXPECT_EQ(box.item_select(QStringLiteral("delta"), true), -1);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.item_select(QStringLiteral("gamma"), false), 2);
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_TRUE(r.calls.isEmpty()) << qPrintable(r.calls.join(", "));
    EXPECT_FALSE(box.signalsBlocked()) << "the blocking state is restored";

    // A notified change fires the index, indexText and text lists, in that order.
    EXPECT_TRUE(box.item_index_select(1, true));
    EXPECT_EQ(r.calls, QStringList({"index:1", "indexText:beta", "text:beta"}));
    r.calls.clear();
    // Out-of-range indexes fail without firing. setCurrentIndex still returns the box but keeps
    // index 1.
    EXPECT_FALSE(box.item_index_select(3, true));
    EXPECT_FALSE(box.item_index_select(-1, true));
    EXPECT_EQ(box.setCurrentIndex(7, true), &box);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_TRUE(r.calls.isEmpty());

    // If signals were already blocked by the owner, a silent select must leave them blocked rather
    // than unblocking.
    box.blockSignals(true);
    box.item_index_select(0, false);
    EXPECT_TRUE(box.signalsBlocked()) << "a block held by the owner stays";
    box.blockSignals(false);

    // An out-of-range item_at returns empty text and logs an error naming the range 0 to count-1,
    // here 0-2 for three items.
    EXPECT_EQ(box.item_at(3), "");
    EXPECT_EQ(box.item_at(-1), "");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XComboBox::item_at, index:3 out of range 0-2")));
    // Lookup by text is case-sensitive.
    EXPECT_EQ(box.item_index(QStringLiteral("beta")), 1);
    EXPECT_EQ(box.item_index(QStringLiteral("Beta")), -1);

    // Removing an absent text returns false and logs at debug level instead of failing loudly.
    EXPECT_TRUE(box.item_remove(QStringLiteral("beta")));
    EXPECT_FALSE(box.item_remove(QStringLiteral("beta")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XComboBox::item_remove, 'beta' not found")));
    EXPECT_EQ(box.items(), texts({"alpha", "gamma"}));
}

// The out-of-range lines and the history line appear only while the XTools debug flag is on; the
// flag is reset after the loop.
TEST(XComboBox, DebugLinesOnlyWithTheDebugFlag)
{
    for (bool debug : {false, true}) {
        XComboBox box;
        box.set_data(texts({"a"}), false);
        qel::XTools::setDebug(debug);
        kit::LogCapture log;
        box.item_index_select(5, true);
        box.setCurrentIndex(6, false);
        box.add_to_history(debug ? QStringLiteral("d") : QStringLiteral("n"), Qt::MatchCaseSensitive);
        EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XComboBox::item_index_select, index:5, but 1 items")), debug);
        EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XComboBox::setCurrentIndex, index:6, but 1 items")), debug);
        EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XComboBox::add_to_history, add:d")), debug);
    }
    qel::XTools::setDebug(false);
}

// An empty item text fires only the index list on activation, and editTextChanged feeds the edit
// list.
TEST(XComboBox, ActivatedAndHighlightedFromTheList)
{
    XComboBox box;
    box.set_data(texts({"first", "", "third"}), false);
    Recorder r(box);
    emit box.activated(1);
    emit box.textActivated(box.itemText(1));
    EXPECT_EQ(r.calls, QStringList({"activated:1"})) << "an empty text fires only the index list";
    r.calls.clear();
    emit box.activated(2);
    emit box.textActivated(QStringLiteral("third"));
    emit box.highlighted(0);
    emit box.textHighlighted(QStringLiteral("first"));
    emit box.editTextChanged(QStringLiteral("typed"));
    EXPECT_EQ(r.calls, QStringList({"activated:2", "activatedText:third", "highlighted:0", "highlightedText:first",
                           "edit:typed"}));
}

// With Qt's own editor, return passes the text untrimmed to listenerReturnText, then fires
// listenerReturnPressed; getXLineEdit stays null because no framework editor was set.
TEST(XComboBox, EditableReturnGoesToTheListeners)
{
    XComboBox box;
    box.setEditable(true);
    ASSERT_NE(box.lineEdit(), nullptr);
    Recorder r(box);
    box.lineEdit()->setText(QStringLiteral(" raw "));
    r.calls.clear();
    emit box.lineEdit()->returnPressed();
    // Qt's own handling of return (inserting the text) comes first.
    EXPECT_EQ(r.calls.mid(r.calls.size() - 2), QStringList({"returnText: raw ", "return"}))
        << "Qt's editor hands the text as it is";
    EXPECT_EQ(box.getXLineEdit(), nullptr);
}

// set_XLineEdit(true) installs an XLineEdit as the box's editor. Return then hands over the
// trimmed text before the return list, and arrow down opens the list, logged at debug level. The
// window must be active for key clicks to reach the editor.
TEST(XComboBox, FrameworkEditorTrimsAndOpensTheList)
{
    qel::XPanel window(Qt::Vertical);
    auto *box = window.add(new XComboBox(), false);
    box->set_data(texts({"one", "two"}), false);
    EXPECT_EQ(box->set_XLineEdit(true), box);
    qel::XLineEdit *edit = box->getXLineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(box->lineEdit(), edit);
    window.show();
    QApplication::setActiveWindow(&window);
    // Bounded by the hang guard, so a window that never activates fails the test instead of
    // hanging it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));

    Recorder r(*box);
    edit->setText(QStringLiteral(" word "));
    r.calls.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_GE(r.calls.size(), 2);
    EXPECT_EQ(r.calls.mid(0, 2), QStringList({"returnText:word", "return"})) << qPrintable(r.calls.join(", "));

    kit::LogCapture log;
    EXPECT_FALSE(box->view()->isVisible());
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, kit::kHangGuardMs))
        << "arrow down opens the list";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XComboBox::set_XLineEdit, key arrow up/down")));
    box->hidePopup();

    // Deletion is deferred, so pending DeferredDelete events are flushed before the QPointer is
    // checked for null.
    QPointer<qel::XLineEdit> gone(edit);
    box->set_XLineEdit(false);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->getXLineEdit(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "the editor is deleted";

    box->set_XLineEdit(true);
    // Editing is switched off through QComboBox directly, bypassing set_XLineEdit, and
    // getXLineEdit must still return null afterwards.
    box->QComboBox::setEditable(false);
    EXPECT_EQ(box->getXLineEdit(), nullptr) << "no dangling editor after Qt dropped it";
}

// appendContextMenu switches to a custom context menu policy and runs every appended function in
// order, with the box as argument; the first records 1 when it got this box.
TEST(XComboBox, EveryContextMenuFunctionRuns)
{
    XComboBox box;
    QStringList calls;
    EXPECT_EQ(box.appendContextMenu([&](XComboBox *b) { calls << QStringLiteral("first %1").arg(b == &box); }), &box);
    box.appendContextMenu([&](XComboBox *) { calls << "second"; });
    EXPECT_EQ(box.contextMenuPolicy(), Qt::CustomContextMenu);
    box.resize(120, 30);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), box.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&box, &event);
    EXPECT_EQ(calls, QStringList({"first 1", "second"}));
}

// On a box with a framework editor, flash_combobox_editable sets that editor's own style sheet to
// its flash colour. setXButtonsStyle styles the panel's combo box but not one inside a nested
// panel.
TEST(XComboBox, ToolboxFlashAndStyleReachFrameworkComboBoxes)
{
    XComboBox box;
    box.resize(160, 28);
    box.set_XLineEdit(true);
    box.getXLineEdit()->set_col_flash(QColor("#123456"));
    qel::XTools::flash_combobox_editable(&box, 40);
    EXPECT_EQ(box.getXLineEdit()->styleSheet(), ".QLineEdit{background-color:#123456;}")
        << "the framework editor flashes itself";

    qel::XPanel panel(Qt::Vertical);
    auto *combo = panel.add(new XComboBox(), false);
    auto *nested = panel.add(new qel::XPanel(Qt::Vertical), false)->add(new XComboBox(), false);
    qel::XTools::setXButtonsStyle(&panel, false, QColor("#010101"), QColor("#020202"), QColor("#030303"),
        QColor("#040404"));
    EXPECT_EQ(combo->styleSheet(),
        "QComboBox {}:hover:!pressed{background-color:#010101}:hover:checked{background-color:#020202}"
        ":pressed { background-color:#030303}:pressed:checked { background-color:#030303}:checked "
        "{background-color:#040404}");
    EXPECT_EQ(nested->styleSheet(), "") << "not recursive";
}

// With 10000 items, the last is found at 9999, and adding an existing text to history leaves the
// count and order unchanged.
TEST(XComboBox, TenThousandItems)
{
    XComboBox box;
    std::vector<QString> many;
    for (int i = 0; i < 10000; ++i)
        many.push_back(QStringLiteral("item %1").arg(i));
    box.set_data(many, false);
    EXPECT_EQ(box.count(), 10000);
    EXPECT_EQ(box.item_select(QStringLiteral("item 9999"), true), 9999);
    box.add_to_history(QStringLiteral("item 5000"), Qt::MatchCaseSensitive);
    EXPECT_EQ(box.count(), 10000);
    EXPECT_EQ(box.items().back(), "item 9999");
}
