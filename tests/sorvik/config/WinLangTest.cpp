/*
 * Drives the language editor WinLang against a small translation table that replaces the live
 * table qel::XTools::nGUI before each test, acting as a user would. The fixture opens editors
 * owned by the test and offers helpers that read the rows, type translations and answer the add
 * dialog or a message box. Those answers are kiwi::whenModal callbacks registered before the call
 * that opens the modal window. Each check looks at one of three places: the editor's widgets and
 * working table, the lang.xml written into the fixture's folder, or the live table through
 * set_lang and qel::xt. WinLangKeysTest sends real key events to the shown window to cover Return,
 * Shift+Return, Esc and Tab. One test runs the binary again as a child process to read the saved
 * file as a fresh start would.
 */
#include "config/DiaAddLang.h"
#include "config/PanelLang.h"
#include "config/PanelMessage.h"
#include "config/WinLang.h"

#include "ConfigFixture.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"
#include "kit/gui/WhenShown.h"
#include "qel/LogMessage.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using sorvik::DiaAddLang;
using sorvik::PanelMessage;
using sorvik::WinLang;

namespace {

// Keys in a mixed case and messages that get no row: one without "en", one
// whose English text is blank. Banana has no Russian text.
qel::XNode *fruitTable()
{
    // Each inner list becomes one message, its pairs in order as its language children; the tests
    // rely on this when they read the German text as a message's second child.
    return configtest::table({
        {{"en", "Zebra"}, {"de", "Zebra (de)"}, {"ru", "Зебра"}},
        {{"de", "nur deutsch"}},
        {{"en", "apple"}, {"de", "Apfel"}, {"ru", "Яблоко"}},
        {{"en", "  "}, {"de", "leer"}},
        {{"en", "Banana"}, {"de", "Banane"}},
    });
}

// Gives an empty array when the file cannot be opened, so a missing file fails the byte comparison
// instead of stopping the test here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WinLangTest : public configtest::ConfigFixture
{
protected:
    // Every test starts from fruitTable as the live table and from the fixture's configuration
    // folder.
    void SetUp() override
    {
        configtest::ConfigFixture::SetUp();
        // The live table is a global pointer that the tests delete and replace; deleting first
        // keeps each replacement from leaking the one before.
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = fruitTable();
    }

    // The editor on the live table, owned by the test.
    std::unique_ptr<WinLang> open()
    {
        auto w = std::make_unique<WinLang>();
        // The unique_ptr owns the window, so closing it through on_ok, on_cancel or Esc must not
        // delete it as well.
        w->setDeleteOnClose(false);
        w->set_lang_root(qel::XTools::nGUI);
        return w;
    }
    // The rows are read from the panel in display order, which follows the sorted working table
    // rather than the live table.
    static std::vector<PanelMessage *> rows(const WinLang &w) { return w.panelLang()->rows(); }
    // A click into a row's field as a user's, once the field is on the
    // screen (a row makes its fields when it is first painted); true when
    // the field has the keyboard after it.
    static bool clickInto(qel::XPlainTextEdit *field)
    {
        // Both conditions are needed: a row scrolled out of the viewport can be visible and still
        // have an empty visible region.
        const bool onScreen = QTest::qWaitFor(
            [field] { return field->isVisible() && !field->visibleRegion().isEmpty(); }, kit::kHangGuardMs);
        if (!onScreen)
            return false;
        // The click goes to the viewport because a plain text edit takes its mouse events there.
        kit::clickAsUser(field->viewport());
        return QTest::qWaitFor([field] { return field->hasFocus(); }, kit::kHangGuardMs);
    }
    // True once the value `read` returns is `expected`.
    static bool waitEqual(const std::function<int()> &read, int expected)
    {
        // Capturing by reference is enough because qWaitFor polls synchronously before this
        // function returns.
        return QTest::qWaitFor([&] { return read() == expected; }, kit::kHangGuardMs);
    }
    static QStringList english(const WinLang &w)
    {
        QStringList out;
        for (PanelMessage *row : rows(w))
            out << row->editEnglish()->toPlainText();
        return out;
    }
    static QStringList translations(const WinLang &w)
    {
        QStringList out;
        for (PanelMessage *row : rows(w))
            out << row->editTranslation()->toPlainText();
        return out;
    }
    static void type(const WinLang &w, int row, const QString &text)
    {
        // Sets the text directly, without key events, so neither the focus nor the row height
        // changes; the editor has to pick the text up when it switches language or saves.
        rows(w)[static_cast<std::size_t>(row)]->editTranslation()->setPlainText(text);
    }
    // The user picks the language in the combo box.
    static void pick(WinLang &w, const QString &lang) { ASSERT_GE(w.comboLang()->item_select(lang, true), 0); }
    // Answers the add dialog as a user does: a click into the field, the
    // code typed, Return (OK is the default button), all sent to the dialog's
    // window; true when it closed. What it says below the field then goes to
    // `said` (empty when it says nothing).
    static bool add(WinLang &w, const QString &code, QString *said = nullptr)
    {
        bool closed = false;
        // The callback runs once the dialog is up; on_add_lang does not return until the dialog
        // closes, so a dialog still open after Return is cancelled here.
        kit::whenModal([code, &closed, said](QWidget *m) {
            auto *d = dynamic_cast<DiaAddLang *>(m);
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(d->edit(), Qt::LeftButton);
            // The code goes in as Latin-1 characters, one key click each, so only codes that
            // survive toLatin1 can be typed this way.
            for (const char key : code.toLatin1())
                QTest::keyClick(d->windowHandle(), key);
            EXPECT_EQ(d->edit()->displayText(), code);
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            // Read at once: a dialog that accepted the Return is already hidden when keyClick
            // returns.
            closed = !d->isVisible();
            if (said)
                *said = d->refusal()->isVisible() ? d->refusal()->text() : QString();
            if (!closed)
                d->buttonCancel()->click();
        });
        // The callback must be registered before this call, which blocks while the dialog is open.
        w.on_add_lang();
        return closed;
    }
    // Notes the next message box as "title|text" and presses the button.
    static void answerBox(QString *seen, QMessageBox::StandardButton button)
    {
        kit::whenModal([seen, button](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            // Any other modal window is closed so that it cannot hang the test, and `seen` is left
            // as it was.
            if (!box) {
                m->close();
                return;
            }
            *seen = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(button)->click();
        });
    }
    QString langFile() const { return path(QStringLiteral("lang.xml")); }
    // Gives the table's language codes; the tests below get them back in the order de, en, ru.
    static std::vector<QString> codes(const qel::XNode *table) { return qel::XTools::get_ar_lang_from_node(table); }
};

} // namespace

TEST_F(WinLangTest, OpensOnTheInterfaceLanguageWithGermanInPlaceOfEnglish)
{
    // `before`, when set, is a language whose code sorts before "de": the
    // first entry of the combo box, which must not stand for German.
    struct Case
    {
        const char *interface;
        const char *edited;
        const char *before;
    };
    // Interface en opens on German because English is the source text and is never offered; ru and
    // de open on themselves. A code "cs" that sorts first in the combo box must still not be
    // picked.
    for (const Case &c : {Case{"en", "de", nullptr}, Case{"ru", "ru", nullptr}, Case{"de", "de", nullptr},
             Case{"en", "de", "cs"}, Case{"ru", "ru", "cs"}}) {
        SCOPED_TRACE(std::string(c.interface) + (c.before ? std::string(" with ") + c.before : std::string()));
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = fruitTable();
        // "en" is never among the items; "cs" goes in front when present.
        std::vector<QString> items{"de", "ru"};
        if (c.before) {
            // Every message gets a "cs" child, the ones without a row included, so "cs" becomes a
            // full language of the table.
            for (qel::XNode *message : qel::XTools::nGUI->children())
                message->createNode(QString::fromLatin1(c.before))->setText(QStringLiteral("jablko"));
            items.insert(items.begin(), QString::fromLatin1(c.before));
        }
        qel::XTools::lang = QString::fromLatin1(c.interface);
        auto w = open();
        EXPECT_EQ(w->langCurr(), QString::fromLatin1(c.edited));
        EXPECT_EQ(w->comboLang()->currentText(), QString::fromLatin1(c.edited));
        EXPECT_EQ(w->comboLang()->items(), items) << "no en";
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sorvik - Language Editor"));
        EXPECT_EQ(w->win_name(), QStringLiteral("WinLang"));

        // Typed before any language is chosen, it is kept as the translation
        // into the language the combo box shows.
        const QString shown = w->comboLang()->currentText();
        qel::XPlainTextEdit *apple = rows(*w)[0]->editTranslation();
        // A real key, typed before any language has been picked; the check below looks for it
        // under whichever language the combo box showed.
        apple->moveCursor(QTextCursor::End);
        QTest::keyClicks(apple, QStringLiteral("x"));
        const QString typed = apple->toPlainText();
        w->on_ok();
        const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
        ASSERT_TRUE(saved);
        // A value that cannot be typed, so a missing apple message shows up as a mismatch.
        QString kept = QStringLiteral("(no apple)");
        // Searched by key rather than by position, because the saved file is sorted and get_string
        // gives the lower-cased English text (for example "zebra").
        for (const qel::XNode *message : saved->children())
            if (WinLang::get_string(message) == QStringLiteral("apple"))
                for (const qel::XNode *child : message->children())
                    if (child->getType() == shown)
                        kept = child->getText();
        EXPECT_EQ(kept, typed) << qPrintable(shown);
    }
}

TEST_F(WinLangTest, RowsFollowTheLowerCasedEnglishTextAndSkipMessagesWithoutOne)
{
    qel::XTools::lang = QStringLiteral("ru");
    auto w = open();
    // Sorting on the lower-cased key gives apple, Banana, Zebra; a case-sensitive order would have
    // put the capitalised words first.
    EXPECT_EQ(english(*w), (QStringList{"apple", "Banana", "Zebra"}));
    EXPECT_EQ(translations(*w), (QStringList{"Яблоко", "", "Зебра"}));
    // Banana had no Russian text: the field says so without the words becoming one.
    EXPECT_EQ(rows(*w)[1]->editTranslation()->placeholderText(), QStringLiteral("WRONG PLACE HERE"));
    for (PanelMessage *row : rows(*w)) {
        EXPECT_TRUE(row->editEnglish()->isReadOnly());
        EXPECT_FALSE(row->editTranslation()->isReadOnly());
        EXPECT_EQ(row->editTranslation()->maximumHeight(), PanelMessage::HEIGHT_COLLAPSED);
    }
    // The working table is sorted; messages without a row come first (empty key).
    const qel::XNode *table = w->nodeLang();
    // All five messages remain in the working table, although only three have rows.
    ASSERT_EQ(table->size(), 5);
    // The two messages with an empty key come first, here in the order they had in the live table:
    // the German-only one, then the one with blank English.
    EXPECT_EQ(table->nodeAt(0)->nodeAt(0)->getText(), QStringLiteral("nur deutsch"));
    EXPECT_EQ(table->nodeAt(1)->nodeAt(1)->getText(), QStringLiteral("leer"));
    EXPECT_EQ(WinLang::get_string(table->nodeAt(4)), QStringLiteral("zebra"));
    EXPECT_EQ(qel::XTools::nGUI->nodeAt(0)->nodeAt(0)->getText(), QStringLiteral("Zebra")) << "the live table untouched";

    w->on_ok();
    const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
    ASSERT_TRUE(saved);
    // Messages without a row are written back exactly as they were read.
    EXPECT_EQ(saved->nodeAt(0)->allAsString(0), table->nodeAt(0)->allAsString(0)) << "written back unchanged";
    EXPECT_EQ(saved->nodeAt(1)->nodeAt(1)->getText(), QStringLiteral("leer"));
}

TEST_F(WinLangTest, EditsSurviveSwitchingAndAddingLanguagesAndOkSavesThemAll)
{
    auto w = open();
    ASSERT_EQ(w->langCurr(), QStringLiteral("de"));
    type(*w, 0, QStringLiteral("Apfel 2"));
    // Switching languages writes the German edit into the working table before the Russian texts
    // are loaded.
    pick(*w, QStringLiteral("ru"));
    EXPECT_EQ(translations(*w).first(), QStringLiteral("Яблоко"));
    type(*w, 0, QStringLiteral("Яблоко 2"));
    pick(*w, QStringLiteral("de"));
    EXPECT_EQ(translations(*w).first(), QStringLiteral("Apfel 2"));
    // Typed and not yet written back by a switch: adding a language keeps it.
    type(*w, 2, QStringLiteral("Zebra 3"));
    // "Zebra 3" was only typed into the field; adding a language must write it into the working
    // table before the rows are reloaded.
    ASSERT_TRUE(add(*w, QStringLiteral("it")));
    EXPECT_EQ(w->langCurr(), QStringLiteral("it"));
    // The new code is appended after the existing items, not sorted in among them.
    EXPECT_EQ(w->comboLang()->items(), (std::vector<QString>{"de", "ru", "it"}));
    EXPECT_EQ(w->comboLang()->currentText(), QStringLiteral("it"));
    EXPECT_EQ(translations(*w), (QStringList{"", "", ""}));
    // Every message, including the two without a row, gets exactly one empty "it" child.
    for (const qel::XNode *message : w->nodeLang()->children())
        EXPECT_EQ(message->getCountTypedChildren(QStringLiteral("it")), 1) << qPrintable(message->allAsString(0));
    type(*w, 0, QStringLiteral("mela"));
    pick(*w, QStringLiteral("de"));
    EXPECT_EQ(translations(*w), (QStringList{"Apfel 2", "Banane", "Zebra 3"}));

    w->on_ok();
    EXPECT_FALSE(w->isVisible());
    // on_ok puts the table in force without changing the interface language.
    EXPECT_EQ(qel::XTools::lang, QStringLiteral("en")) << "the interface language at open";
    // Switching the interface language after the save shows that the live table now holds every
    // edit in every language.
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("it"))) << "in force at once";
    EXPECT_EQ(qel::xt(QStringLiteral("apple")), QStringLiteral("mela"));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("ru")));
    EXPECT_EQ(qel::xt(QStringLiteral("apple")), QStringLiteral("Яблоко 2"));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("de")));
    EXPECT_EQ(qel::xt(QStringLiteral("Zebra")), QStringLiteral("Zebra 3"));
    EXPECT_EQ(qel::xt(QStringLiteral("Banana")), QStringLiteral("Banane"));
}

TEST_F(WinLangTest, LangXmlIsTheSortedTableInTheFrameworksDialect)
{
    delete qel::XTools::nGUI;
    qel::XTools::nGUI = configtest::table({
        {{"en", "b"}, {"de", "B"}},
        {{"en", "A"}, {"de", "a"}},
    });
    // As the program writes: empty elements in full.
    const bool fullTags = qel::XNode::atomicWriteFullEmptyTags.exchange(true);
    auto w = open();
    ASSERT_TRUE(add(*w, QStringLiteral("it")));
    // Row 1 is "b", because sorting on the lower-cased key puts "A" first.
    type(*w, 1, QStringLiteral("bi"));
    w->on_ok();
    qel::XNode::atomicWriteFullEmptyTags.exchange(fullTags);
    // Sorted by key and written with a four-space indent; the empty "it" text of A is written with
    // full tags because of the setting above.
    EXPECT_EQ(fileBytes(langFile()),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                   "<GUI>\n"
                   "    <Message>\n"
                   "        <en>A</en>\n"
                   "        <de>a</de>\n"
                   "        <it></it>\n"
                   "    </Message>\n"
                   "    <Message>\n"
                   "        <en>b</en>\n"
                   "        <de>B</de>\n"
                   "        <it>bi</it>\n"
                   "    </Message>\n"
                   "</GUI>\n"));
}

TEST_F(WinLangTest, MarkupInATranslationReadsBackAtTheNextStart)
{
    const QString markup = QStringLiteral("a < b & \"c\" > 'd'");
    // The same test runs twice. The parent saves and starts the binary with SORVIK_CONFIG_DIR set;
    // the child loads the table from that folder and prints the German apple between markers.
    if (kit::isChild()) {
        // A fresh start: the table comes from the configuration folder.
        root().setFile(qEnvironmentVariable("SORVIK_CONFIG_DIR") + QStringLiteral("/sorvik.xml"));
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = nullptr;
        // nGUI was cleared above, so lang_ini builds the table anew from the configuration folder,
        // as a program start would.
        qel::XTools::lang_ini(true);
        const bool set = qel::XTools::set_lang(QStringLiteral("de"));
        const QString text = set ? qel::xt(QStringLiteral("apple")) : QStringLiteral("no de");
        std::printf("<<<%s>>>", text.toUtf8().constData());
        std::fflush(stdout);
        // _Exit ends the child at once, without destructors, atexit handlers or gtest's own
        // teardown and output.
        std::_Exit(0);
    }
    auto w = open();
    type(*w, 0, markup);
    w->on_ok();
    // The raw file must hold the markup escaped; the test reads the bytes to check it.
    ASSERT_TRUE(fileBytes(langFile()).contains("a &lt; b &amp;")) << fileBytes(langFile()).constData();
    const kit::ChildResult r = kit::runSelf(QStringLiteral("WinLangTest.MarkupInATranslationReadsBackAtTheNextStart"),
        {QStringLiteral("SORVIK_CONFIG_DIR=") + path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.right(2000).constData();
    const QString out = QString::fromUtf8(r.out);
    // If "<<<" is missing, indexOf gives -1 and `from` becomes 2, so the compared text is wrong
    // and the check fails instead of crashing.
    const int from = out.indexOf(QStringLiteral("<<<")) + 3;
    EXPECT_EQ(out.mid(from, out.indexOf(QStringLiteral(">>>")) - from), markup);
}

TEST_F(WinLangTest, AddRefusesBadAndExistingCodes)
{
    auto w = open();
    struct Case
    {
        const char *code;
        bool closes;
    };
    const QString why = QStringLiteral("'%1' is no language code: lowercase letters only, without space.");
    // Uppercase, digits, inner spaces and hyphens are refused with a message while the dialog
    // stays open; empty or blank input closes the dialog and adds nothing.
    for (const Case &c : {Case{"It", false}, Case{"i2", false}, Case{"i t", false}, Case{"i-t", false},
             Case{"", true}, Case{"  ", true}}) {
        QString said;
        EXPECT_EQ(add(*w, QString::fromUtf8(c.code), &said), c.closes) << c.code;
        EXPECT_EQ(said, c.closes ? QString() : why.arg(QString::fromUtf8(c.code))) << c.code;
        EXPECT_EQ(w->comboLang()->items(), (std::vector<QString>{"de", "ru"})) << c.code;
    }
    // Lower case is decided by Unicode, not ASCII: "ü" passes and "Ü" does not.
    EXPECT_TRUE(DiaAddLang::is_valid_code(QStringLiteral("ü")));
    EXPECT_FALSE(DiaAddLang::is_valid_code(QStringLiteral("Ü")));

    QString seen;
    kit::whenModal([&seen](QWidget *m) {
        auto *d = dynamic_cast<DiaAddLang *>(m);
        ASSERT_NE(d, nullptr);
        // The surrounding spaces are trimmed, so " de " matches the existing German.
        d->edit()->setText(QStringLiteral(" de "));
        // Registered inside the dialog's callback, because clicking OK opens the message box
        // modally on top of the dialog.
        answerBox(&seen, QMessageBox::Ok);
        d->buttonOK()->click();
    });
    w->on_add_lang();
    EXPECT_EQ(seen, QStringLiteral("Already exists|'de' already exists!"));
    EXPECT_EQ(w->langCurr(), QStringLiteral("de"));
}

TEST_F(WinLangTest, RemovingRussianThenCancelLeavesFileAndLiveTable)
{
    qel::XTools::lang = QStringLiteral("ru");
    auto w = open();
    ASSERT_EQ(w->langCurr(), QStringLiteral("ru"));
    QString seen;
    // English and German are refused with the same message whichever of the two is asked for.
    for (const char *refused : {"en", "de"}) {
        answerBox(&seen, QMessageBox::Ok);
        w->on_remove_lang(QString::fromLatin1(refused));
        EXPECT_EQ(seen, QStringLiteral("Not allowed|You cannot remove lang 'en' and 'de'!"));
    }
    answerBox(&seen, QMessageBox::No);
    w->on_remove_lang(QStringLiteral("ru"));
    EXPECT_EQ(seen, QStringLiteral("Remove Language|Do you really want to remove 'ru' ?"));
    // Answering No leaves the working table holding Russian.
    EXPECT_EQ(codes(w->nodeLang()), (std::vector<QString>{"de", "en", "ru"})) << "No keeps it";

    answerBox(&seen, QMessageBox::Yes);
    w->on_remove_lang(QStringLiteral("ru"));
    // Yes removes ru from the working table and the combo box, and the editor moves to the first
    // remaining language.
    EXPECT_EQ(codes(w->nodeLang()), (std::vector<QString>{"de", "en"}));
    EXPECT_EQ(w->comboLang()->items(), (std::vector<QString>{"de"}));
    EXPECT_EQ(w->langCurr(), QStringLiteral("de"));
    EXPECT_EQ(translations(*w), (QStringList{"Apfel", "Banane", "Zebra (de)"}));
    // Russian was the interface language, so removing it moves the interface to German at once,
    // before any save.
    EXPECT_EQ(qel::XTools::lang, QStringLiteral("de"));

    // Cancel writes no file and leaves the live table holding Russian; only the interface language
    // keeps the change.
    w->on_cancel();
    EXPECT_FALSE(QFile::exists(langFile()));
    EXPECT_EQ(codes(qel::XTools::nGUI), (std::vector<QString>{"de", "en", "ru"}));
    EXPECT_EQ(qel::XTools::lang, QStringLiteral("de")) << "Cancel leaves the interface as the removal set it";
}

TEST_F(WinLangTest, OneEditorAtATimeAndRowsGrowWhileFocused)
{
    // is_open is a static flag that holds only while an editor object exists; it clears when the
    // unique_ptr goes out of scope below.
    EXPECT_FALSE(WinLang::is_open);
    {
        auto w = open();
        EXPECT_TRUE(WinLang::is_open);
        w->resize(800, 500);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kit::kHangGuardMs));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kit::kHangGuardMs));
        PanelMessage *first = rows(*w)[0];
        PanelMessage *second = rows(*w)[1];
        qel::XPlainTextEdit *firstTranslation = first->editTranslation();
        qel::XPlainTextEdit *secondTranslation = second->editTranslation();
        ASSERT_TRUE(clickInto(firstTranslation)) << "a click leaves the keyboard in the field";
        // The row grows after the focus event has been handled, so the height is polled instead of
        // read once.
        EXPECT_TRUE(waitEqual([&] { return first->editEnglish()->minimumHeight(); }, PanelMessage::HEIGHT_ACTIVE));
        EXPECT_EQ(firstTranslation->maximumHeight(), PanelMessage::HEIGHT_ACTIVE);
        EXPECT_TRUE(waitEqual([&] { return firstTranslation->height(); }, PanelMessage::HEIGHT_ACTIVE));
        // Clicking the second row's English text moves the active row there too, and the first row
        // folds back.
        ASSERT_TRUE(clickInto(second->editEnglish())) << "a click leaves the keyboard in the English text too";
        EXPECT_TRUE(waitEqual([&] { return secondTranslation->maximumHeight(); }, PanelMessage::HEIGHT_ACTIVE));
        EXPECT_TRUE(waitEqual([&] { return firstTranslation->maximumHeight(); }, PanelMessage::HEIGHT_COLLAPSED));
        EXPECT_TRUE(waitEqual([&] { return secondTranslation->height(); }, PanelMessage::HEIGHT_ACTIVE));
        EXPECT_TRUE(waitEqual([&] { return firstTranslation->height(); }, PanelMessage::HEIGHT_COLLAPSED));
    }
    EXPECT_FALSE(WinLang::is_open);
}

TEST_F(WinLangTest, AFailedWriteKeepsTheOldFileButTheTableGoesInForce)
{
    // A configuration "folder" that is a file: nothing can be written below it.
    writeFile(QStringLiteral("plain"), "x");
    root().setFile(path(QStringLiteral("plain/sorvik.xml")));
    {
        kit::LogCapture log;
        auto w = open();
        type(*w, 0, QStringLiteral("Apfel neu"));
        w->on_ok();
        // The failed write is logged exactly once as an error from WinLang::on_apply, and the
        // table is still put in force.
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).filter(QStringLiteral("WinLang::on_apply")).size(), 1);
        ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("de")));
        EXPECT_EQ(qel::xt(QStringLiteral("apple")), QStringLiteral("Apfel neu"));
    }

    // A folder the user may not write into.
    root().setFile(path(QStringLiteral("sorvik.xml")));
    const QByteArray old("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GUI/>\n");
    writeFile(QStringLiteral("lang.xml"), old);
    auto w = open();
    type(*w, 0, QStringLiteral("Apfel nie"));
    // Only read and execute rights remain on the folder, so lang.xml can be neither replaced nor
    // rewritten.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                  | QFileDevice::ExeGroup));
    // Run without root privileges, because root ignores the folder's permissions and the write
    // would succeed.
    const int result = kit::runWithoutRoot([&w]() {
        w->on_apply();
        return 0;
    });
    // Restores write rights, so the folder can be removed after the test.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileBytes(langFile()), old);
}

TEST_F(WinLangTest, ADamagedUserTableAtStartFallsBackAndIsKeptAside)
{
    // An unfinished document, which the reader cannot parse.
    writeFile(QStringLiteral("lang.xml"), "<GUI><Message><en>broken");
    delete qel::XTools::nGUI;
    qel::XTools::nGUI = nullptr;
    const QString savedPath = qel::XTools::get_lang_path();
    // Points the fallback at the built-in table for this call only, and restores the fixture's
    // path right after.
    qel::XTools::set_lang_path(QStringLiteral(":/sk/lang/lang.xml"));
    const qel::XNode *table = qel::XTools::lang_ini(true);
    qel::XTools::set_lang_path(savedPath);
    ASSERT_NE(table, nullptr);
    // The damaged file is renamed with a suffix, once, so it is kept aside rather than parsed
    // again at the next start.
    EXPECT_EQ(QDir(path()).entryList({QStringLiteral("lang.xml.broken-*")}).size(), 1);
    auto w = open();
    // The rows match the fallback table's message count.
    EXPECT_EQ(english(*w).size(), table->getCountTypedChildren(QStringLiteral("Message")));
}

TEST_F(WinLangTest, ALongTranslationRoundTrips)
{
    QString big;
    // Lines are added until the text reaches a million characters, each line carrying markup that
    // must be escaped and read back.
    for (int line = 0; big.size() < 1000 * 1000; ++line)
        big += QStringLiteral("Zeile %1 mit <Markup> & Text\n").arg(line);
    // The reader drops white space at the end of a text.
    big.chop(1);
    auto w = open();
    type(*w, 0, big);
    w->on_ok();
    const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
    ASSERT_TRUE(saved);
    const qel::XNode *apple = nullptr;
    // Apple is the first row, so the long text went into its German field; the message is found by
    // key in the saved file.
    for (const qel::XNode *m : saved->children()) {
        if (WinLang::get_string(m) == QLatin1String("apple"))
            apple = m;
    }
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->nodeAt(1)->getType(), QStringLiteral("de"));
    const QString back = apple->nodeAt(1)->getText();
    int differs = 0;
    // Counts the characters equal up to the first difference, so a failure prints the text around
    // the place where the two part.
    while (differs < big.size() && differs < back.size() && big[differs] == back[differs])
        ++differs;
    EXPECT_EQ(differs, big.size()) << back.size() << " " << qPrintable(back.mid(differs - 20, 40));
    EXPECT_EQ(back.size(), big.size());
}

TEST_F(WinLangTest, ALargeTableMakesFieldsOnlyForRowsInView)
{
    delete qel::XTools::nGUI;
    qel::XTools::nGUI = configtest::table({});
    for (int i = 0; i < 300; ++i) {
        qel::XNode *m = qel::XTools::nGUI->createNode(QStringLiteral("Message"));
        // The numbers are padded to three digits (7 gives "m007"), so the key order matches the
        // creation order and row i holds message i.
        m->createNode(QStringLiteral("en"))->setText(QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')));
        m->createNode(QStringLiteral("de"))->setText(QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    auto w = open();
    w->resize(800, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kit::kHangGuardMs));
    const std::vector<PanelMessage *> r = rows(*w);
    ASSERT_EQ(r.size(), 300u);
    EXPECT_TRUE(QTest::qWaitFor([&r] { return r.front()->hasFields(); }, kit::kHangGuardMs));
    // Only rows in view have made their fields; the last row has not been painted yet.
    EXPECT_FALSE(r.back()->hasFields());
    QScrollBar *bar = w->panelLang()->scrollPanel()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&r] { return r.back()->hasFields(); }, kit::kHangGuardMs));
    int made = 0;
    for (const PanelMessage *row : r)
        made += row->hasFields() ? 1 : 0;
    // Even after scrolling to the end, fewer than a third of the 300 rows have made fields.
    EXPECT_LT(made, 100);

    r.back()->editTranslation()->setPlainText(QStringLiteral("neu"));
    w->on_ok();
    const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 300);
    EXPECT_EQ(saved->nodeAt(299)->nodeAt(1)->getText(), QStringLiteral("neu"));
    // Row 150 never made its fields, yet its text is saved as it was read.
    EXPECT_EQ(saved->nodeAt(150)->nodeAt(1)->getText(), QStringLiteral("d150")) << "never shown, kept";
}

namespace {

// The keys of a translator at work: Return ends a field's edit and moves on,
// Shift+Return breaks the line only in a message of several lines, Esc leaves
// without writing anything.
class WinLangKeysTest : public WinLangTest
{
protected:
    void SetUp() override
    {
        WinLangTest::SetUp();
        // Replaces fruitTable with a table that has a message of two lines.
        freshTable();
    }
    // The live table as at the start.
    static void freshTable()
    {
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = configtest::table({
            {{"en", "apple"}, {"de", "Apfel"}},
            {{"en", "two\nlines"}, {"de", "zwei\nZeilen"}},
            {{"en", "zebra"}, {"de", "Zebra"}},
        });
    }
    std::unique_ptr<WinLang> shown()
    {
        auto w = open();
        w->resize(800, 500);
        w->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), kit::kHangGuardMs));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get(), kit::kHangGuardMs));
        return w;
    }
    // Gives the row's translation the keyboard as a user does, the cursor at
    // its end: a click into it, then Ctrl+End, sent to the window.
    static qel::XPlainTextEdit *enter(const WinLang &w, int row)
    {
        qel::XPlainTextEdit *field = rows(w)[static_cast<std::size_t>(row)]->editTranslation();
        EXPECT_TRUE(clickInto(field)) << "a click leaves the keyboard in the field";
        // Ctrl+End puts the cursor at the very end of the text, after its last line.
        kit::keyToWindow(field, Qt::Key_End, Qt::ControlModifier);
        return field;
    }
    static bool waitFocus(QWidget *widget, bool focus)
    {
        return QTest::qWaitFor([widget, focus] { return widget->hasFocus() == focus; }, kit::kHangGuardMs);
    }
};

} // namespace

TEST_F(WinLangKeysTest, ReturnEndsTheEditAndALineBreakGoesOnlyWhereTheEnglishHasOne)
{
    auto w = shown();
    qel::XPlainTextEdit *apple = enter(*w, 0);
    ASSERT_TRUE(waitFocus(apple, true));
    kit::textToWindow(apple, "x");
    // Return ends the edit instead of breaking the line, and the focus moves to the next row's
    // translation.
    kit::keyToWindow(apple, Qt::Key_Return);
    EXPECT_EQ(apple->toPlainText(), QStringLiteral("Apfelx"));
    qel::XPlainTextEdit *two = rows(*w)[1]->editTranslation();
    EXPECT_TRUE(waitFocus(two, true)) << "the next row's translation";
    EXPECT_TRUE(waitFocus(apple, false));
    EXPECT_EQ(apple->maximumHeight(), PanelMessage::HEIGHT_COLLAPSED) << "the row folded";

    // Moves the cursor to the end so the line break and "drei" come after "Zeilen".
    kit::keyToWindow(two, Qt::Key_End, Qt::ControlModifier);
    // Shift+Return breaks the line here because the English text has two lines.
    kit::keyToWindow(two, Qt::Key_Return, Qt::ShiftModifier);
    kit::textToWindow(two, "drei");
    EXPECT_EQ(two->toPlainText(), QStringLiteral("zwei\nZeilen\ndrei"));
    EXPECT_TRUE(two->hasFocus()) << "a line break does not end the edit";

    // A one-line message takes no line break, from either key: the last row
    // just lets the focus go.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ShiftModifier),
             Qt::KeyboardModifiers(Qt::KeypadModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
        qel::XPlainTextEdit *zebra = enter(*w, 2);
        ASSERT_TRUE(waitFocus(zebra, true));
        kit::keyToWindow(zebra, modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, modifiers);
        EXPECT_TRUE(waitFocus(zebra, false)) << int(modifiers);
        EXPECT_EQ(zebra->toPlainText(), QStringLiteral("Zebra")) << int(modifiers);
    }

    w->on_ok();
    const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
    ASSERT_TRUE(saved);
    QStringList german;
    for (const qel::XNode *message : saved->children())
        german << message->nodeAt(1)->getText();
    // The German texts in saved order: the edit, the added line, and the untouched last row.
    EXPECT_EQ(german, (QStringList{"Apfelx", "zwei\nZeilen\ndrei", "Zebra"}));
}

TEST_F(WinLangKeysTest, EscClosesWithoutWriting)
{
    auto w = shown();
    qel::XPlainTextEdit *apple = enter(*w, 0);
    ASSERT_TRUE(waitFocus(apple, true));
    kit::textToWindow(apple, "x");
    kit::keyToWindow(apple, Qt::Key_Escape);
    // Esc closes the whole window, even while a field holds the focus and an unsaved edit.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible(); }, kit::kHangGuardMs));
    EXPECT_FALSE(QFile::exists(langFile()));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("de")));
    EXPECT_EQ(qel::xt(QStringLiteral("apple")), QStringLiteral("Apfel")) << "the live table as it was";
}

// A table opened from a file of its own is written back there: neither the
// configuration folder's copy nor the table in force changes.
TEST_F(WinLangTest, OkWritesTheFileTheEditorWasGivenAndNothingElse)
{
    const QString mine = path(QStringLiteral("mine.xml"));
    auto w = open();
    // From here on OK writes to this file instead of the configuration folder's lang.xml.
    w->set_file(mine);
    type(*w, 0, QStringLiteral("Apfel neu"));
    w->on_ok();
    EXPECT_FALSE(QFile::exists(langFile()));
    const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(mine));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->allAsString(0).contains(QStringLiteral("Apfel neu")));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("de")));
    // The live table keeps the old text, so the edit does not go in force.
    EXPECT_EQ(qel::xt(QStringLiteral("apple")), QStringLiteral("Apfel"));
}

// OK is the default button: the Return that no field or button takes is OK,
// at open as after the last row's edit; a button with the focus takes Return
// itself. Keys reach the window as a user's do, Tab moves the focus.
TEST_F(WinLangKeysTest, ReturnThatNoFieldTakesIsOk)
{
    const struct
    {
        const char *where;
        int tabs;
        const char *typed; // into the focus field, then Return for every row
        bool written;
        QStringList german;
    } cases[] = {
        {"at open", 0, "", true, {"Apfel", "zwei\nZeilen", "Zebra"}},
        {"after the last row's edit", 7, "x", true, {"xApfel", "zwei\nZeilen", "Zebra"}},
        {"on the language box", 5, "", true, {"Apfel", "zwei\nZeilen", "Zebra"}},
        {"on Cancel", 2, "", false, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.where);
        // The previous case saved and put its table in force, so each case starts without a file
        // and from the fresh table.
        QFile::remove(langFile());
        freshTable();
        auto w = shown();
        EXPECT_TRUE(w->buttonOK()->isDefault());
        QWindow *window = w->windowHandle();
        for (int i = 0; i < row.tabs; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        // Only the case that types anything checks that the focus is in the first row's
        // translation.
        if (*row.typed) {
            ASSERT_EQ(QApplication::focusWidget(), rows(*w)[0]->editTranslation());
            for (const char key : QByteArray(row.typed))
                QTest::keyClick(window, key);
            // One Return per row moves the edit down the rows, until the last row lets the focus
            // go.
            for (std::size_t i = 0; i < rows(*w).size(); ++i)
                QTest::keyClick(window, Qt::Key_Return);
            ASSERT_TRUE(w->isVisible()) << "a field's Return ends its edit";
        }
        // With no field holding the focus this Return goes to OK as the default button; on Cancel,
        // the focused button takes it instead.
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible(); }, kit::kHangGuardMs));
        EXPECT_EQ(QFile::exists(langFile()), row.written);
        // The file's absence was reported above; skipping here avoids parsing a file that does not
        // exist.
        if (!row.written || !QFile::exists(langFile()))
            continue;
        const std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(langFile()));
        ASSERT_TRUE(saved);
        QStringList german;
        for (const qel::XNode *message : saved->children())
            german << message->nodeAt(1)->getText();
        EXPECT_EQ(german, row.german);
    }
}
