// Every window and menu of the program opened in English, German and Russian:
// a text a window shows the same in German (or Russian) as in English is a
// text that stayed English. Each such text is either translated or named
// below with the reason it stays as it is.
#include "MainWindowFixture.h"

#include "app/DiaFirstMessage.h"
#include "config/DiaAddLang.h"
#include "config/WinLang.h"
#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "find/PanelResults.h"
#include "kit/HangGuard.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/WhenShown.h"
#include "preview/DiaSelectFile.h"
#include "qel/XNode.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/NavigationBar.h"
#include "win/PanPreviewAsc.h"
#include "win/PanelSearch.h"
#include "win/WinDetails.h"
#include "win/WinEditorApps.h"
#include "win/WinProperties.h"
#include "win/WinTray.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <set>

using sorvik::WinSorvik;

namespace {

// A text that stays as it is in every language, and why. `scene` narrows it
// to the window or menu named (empty: wherever it shows).
struct Kept
{
    // The text in normalised form, as Sweep::norm makes it, so "#" and "<path>" stand for digits
    // and the test's folder.
    const char *text;
    // Compared as a prefix of the scene name: "details" also covers "details switch menu" and
    // "details pattern menu".
    const char *scene;
    // Why the text stays as it is.
    const char *reason;
};

// Digits stand as "#" and the test's folder as "<path>" (see Sweep::norm).
const Kept kKept[] = {
    // Names.
    {"Sorvik", "", "the program's name"},
    {"SK <path>", "", "the main window's short name and its file, in the tray menu"},
    {"Details <path>", "", "the details window's short name and its file, in the tray menu"},
    {"Properties <path>", "", "the properties window's short name and its file, in the tray menu"},
    {"XML", "", "a format's name"},
    {"HEX", "", "a format's name"},
    {"MD#", "", "an algorithm's name"},
    {"SHA#", "", "an algorithm's name"},
    {"notepad", "", "the name of the built-in program entry (user data)"},
    {"en", "", "a language code"},
    {"de", "", "a language code"},
    {"ru", "", "a language code"},
    {"regEx", "settings", "a switch named as in the configuration file"},
    // Shown as they stand by design.
    {"Do you really want to delete file\n<path>", "", "the delete question, kept in English"},
    {"Do you really want to delete directory\n<path>", "", "the delete question, kept in English"},
    {"Sorvik - Language Editor", "", "the language editor's own controls stay in English"},
    {"OK", "language editor", "the language editor's own controls stay in English"},
    {"Cancel", "language editor", "the language editor's own controls stay in English"},
    {"Add language", "", "the language editor's own controls stay in English"},
    {"Remove language", "", "the language editor's own controls stay in English"},
    {"Language", "language editor", "the language editor's own controls stay in English"},
    {"Saves the current changes and close the Window", "", "the language editor's own controls stay in English"},
    {"Cancel all - changes will not be written", "", "the language editor's own controls stay in English"},
    {"Add a new language with # letters like 'en', 'it', 'ru', ... ", "",
        "the language editor's own controls stay in English"},
    {"Remove language except 'en' and 'de'", "", "the language editor's own controls stay in English"},
    {"English", "first start", "the first-start dialog names each language in English"},
    {"German", "first start", "the first-start dialog names each language in English"},
    {"Russian", "first start", "the first-start dialog names each language in English"},
    {"OK", "first start", "the first-start dialog's buttons stay as they stand (only its title is translated)"},
    {"OK + save", "first start", "the first-start dialog's buttons stay as they stand (only its title is translated)"},
    {"Text", "details", "the details window's tab labels stay as they stand"},
    {"Image", "details", "the details window's tab labels stay as they stand"},
    {"Stats", "details", "the details window's tab labels stay as they stand"},
    {"Toggle Full Screen\nRight click close Window", "details", "a tooltip kept in English"},
    {"Hide to Tray Menu", "details", "a tooltip kept in English"},
    {"Show", "details", "the statistics row's controls stay in English"},
    {"All", "details", "the statistics row's controls stay in English"},
    {"Word Len", "details", "the statistics row's controls stay in English"},
    {"Create word len statistics", "details", "the statistics row's controls stay in English"},
    {"Mouse Over Info", "configuration menu", "the configuration menu's switches stay in English"},
    {"Status Bar", "configuration menu", "the configuration menu's switches stay in English"},
    {"Configuration Dialog", "configuration menu", "the configuration menu's switches stay in English"},
    {"Edit History", "edit history menu", "the find boxes' history entry stays in English"},
    {"Clear History", "history menu", "the back/forward history menu's entry stays in English"},
    {"Bookmarks", "no bookmarks box", "the box that says there are no bookmarks stays in English"},
    {"There are actually no bookmarks!\nHow to create ?\nContext Menu somewhere\nand select add bookmark!",
        "no bookmarks box", "the box that says there are no bookmarks stays in English"},
    {"Favorite Filter", "settings", "a heading kept in English"},
    {"Edit History", "history editor input", "the history editor's input box title stays in English"},
    {"Icon", "program editor", "a label of the program form kept in English"},
    {"Output", "program editor", "a label of the program form kept in English"},
    // What the user typed or named, and what the test made.
    {"*.txt", "", "a file pattern the user typed"},
    {"needle", "", "a search text the user typed"},
    {"mark", "bookmarks menu", "a bookmark's title the user gave"},
    {"f.txt", "", "a file name"},
    {"*** f.txt ***", "history menu", "a file name, marked as the current entry"},
    {"<path>  ( #.# KB )", "", "a file's path and size"},
    {"file: \"{*.txt}\"", "", "the search request in its text form, as in the log"},
    // Qt's own texts: no translation catalogue of Qt is installed.
    {"Yes", "", "Qt's own button"},
    {"No", "", "Qt's own button"},
    {"OK", "rename box", "Qt's own button"},
    {"Cancel", "rename box", "Qt's own button"},
    {"OK", "no bookmarks box", "Qt's own button"},
    {"Name", "main window", "Qt's own header of the folder tree"},
    {"Size", "main window", "Qt's own header of the folder tree"},
    {"Type", "main window", "Qt's own header of the folder tree"},
    {"Date Modified", "main window", "Qt's own header of the folder tree"},
    {"Undo\tCtrl+Z", "", "Qt's own editing menu of a text field"},
    {"Redo\tCtrl+Y", "", "Qt's own editing menu of a text field"},
    {"Cut\tCtrl+X", "", "Qt's own editing menu of a text field"},
    {"Copy\tCtrl+C", "", "Qt's own editing menu of a text field"},
    {"Paste\tCtrl+V", "", "Qt's own editing menu of a text field"},
    {"Delete", "edit history menu", "Qt's own editing menu of a text field"},
    {"Delete", "details pattern menu", "Qt's own editing menu of a text field"},
    {"Select All\tCtrl+A", "", "Qt's own editing menu of a text field"},
    {"All Files (*)", "file selection", "Qt's own file dialog"},
    {"Back", "file selection", "Qt's own file dialog"},
    {"Cancel", "file selection", "Qt's own file dialog"},
    {"Create New Folder", "file selection", "Qt's own file dialog"},
    {"Detail View", "file selection", "Qt's own file dialog"},
    {"File name:", "file selection", "Qt's own file dialog"},
    {"Files of type:", "file selection", "Qt's own file dialog"},
    {"Forward", "file selection", "Qt's own file dialog"},
    {"List View", "file selection", "Qt's own file dialog"},
    {"Look in:", "file selection", "Qt's own file dialog"},
    {"Open", "file selection", "Qt's own file dialog"},
    {"Parent Directory", "file selection", "Qt's own file dialog"},
    {"Show Date Modified", "file selection", "Qt's own file dialog"},
    {"Show Size", "file selection", "Qt's own file dialog"},
    {"Show Type", "file selection", "Qt's own file dialog"},
    {"Date Modified", "file selection", "Qt's own file dialog"},
    {"Name", "file selection", "Qt's own file dialog"},
    {"Size", "file selection", "Qt's own file dialog"},
    {"Type", "file selection", "Qt's own file dialog"},
};

// Texts of top-level windows, their widgets and menus, keyed by their
// normalised form, with the scenes that showed them.
class Sweep
{
public:
    // `folder` is the prefix that norm() replaces with "<path>".
    explicit Sweep(const QString &folder)
        : m_folder(folder)
    {
    }

    void window(QWidget *top, const QString &scene)
    {
        // Collects the title, then the tooltip, actions and type-specific texts of the window
        // itself and of every widget below it, all under the same scene.
        add(top->windowTitle(), scene);
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        // findChildren does not include the window itself, so it is put first to have its own
        // tooltip and actions read too.
        widgets.prepend(top);
        for (QWidget *w : widgets) {
            add(w->toolTip(), scene);
            for (QAction *a : w->actions())
                action(a, scene);
            // The else-if chain reads each widget through its first matching type only; QLabel is
            // checked first.
            if (auto *label = qobject_cast<QLabel *>(w)) {
                const QString text = label->text();
                // Rich label text is reduced to its plain text, so markup never reaches the
                // comparison.
                add(Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text, scene);
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                add(button->text(), scene);
            } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
                add(box->title(), scene);
            } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    add(combo->itemText(i), scene);
            } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < bar->count(); ++i) {
                    add(bar->tabText(i), scene);
                    add(bar->tabToolTip(i), scene);
                }
            } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
                // Only horizontal headers with a model are read; the column names come from the
                // model, not from the header widget.
                if (header->orientation() == Qt::Horizontal && header->model()) {
                    for (int i = 0; i < header->count(); ++i)
                        add(header->model()->headerData(i, Qt::Horizontal).toString(), scene);
                }
            } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                add(edit->placeholderText(), scene);
            } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
                add(plain->placeholderText(), scene);
            } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
                // Pages the program writes; the user does not type there.
                if (rich->isReadOnly()) {
                    // Read-only pages are split into lines, so each line is compared on its own
                    // rather than the page as one text.
                    for (const QString &line : rich->toPlainText().split(QLatin1Char('\n')))
                        add(line, scene);
                }
            }
        }
    }

    void menu(QMenu *menu, const QString &scene)
    {
        // A menu counts its title and each action; submenus are reached through action().
        add(menu->title(), scene);
        for (QAction *a : menu->actions())
            action(a, scene);
    }

    // The open menu `open` pops up.
    void popup(const std::function<void()> &open, const QString &scene)
    {
        // The driver is made before open() so it is in place when the menu pops up; its callback
        // reads the menu under this scene.
        kit::PopupDriver driver([this, scene](QMenu &m) { menu(&m, scene); });
        open();
        // A menu that never popped up fails with the scene's name.
        EXPECT_TRUE(driver.seen()) << scene.toStdString();
    }

    // The modal window `open` shows; it is closed (cancelled) afterwards.
    void modal(const std::function<void()> &open, const QString &scene)
    {
        bool seen = false;
        // The handler is set before open() so the modal window open() shows is read first and then
        // dismissed.
        kit::whenModal([this, scene, &seen](QWidget *w) {
            seen = true;
            window(w, scene);
            // A question is answered No, never by a default.
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                // Clicking No keeps the delete and quit questions from going ahead, so the files
                // and the program are still there for the later steps.
                if (QAbstractButton *no = box->button(QMessageBox::No)) {
                    no->click();
                    return;
                }
            }
            // Any other modal window is closed, which cancels it.
            w->close();
        });
        open();
        EXPECT_TRUE(seen) << scene.toStdString();
    }

    // The text as compared: mnemonics out, digits as "#", paths below the
    // test's folder as "<path>".
    QString norm(QString text) const
    {
        // A literal "&&" is parked as \x01 so the mnemonic removal leaves it alone; it comes back
        // as a single "&". Example: "&Open && Save 12" becomes "&Open \x01 Save 12", then "Open
        // \x01 Save 12", then "Open & Save 12", then "Open & Save #".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        // An "&" followed by any non-blank character marks a mnemonic.
        static const QRegularExpression mnemonic(QStringLiteral("&(?=\\S)"));
        if (!text.startsWith(QLatin1Char('&')) || text.size() < 2 || !text.at(1).isLetter())
            text.remove(mnemonic);
        else
            text.remove(0, 1).remove(mnemonic);
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        // Paths are replaced before digits, so digits inside the folder's name do not turn into
        // "#" and break the match. Example: "<folder>/A/f.txt  ( 1.2 KB )" becomes "<path>  ( 1.2
        // KB )", then "<path>  ( #.# KB )", as listed in kKept.
        const QRegularExpression path(QRegularExpression::escape(m_folder) + QStringLiteral("[^\\s\"'<>]*"));
        text.replace(path, QStringLiteral("<path>"));
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        text.replace(digits, QStringLiteral("#"));
        return text;
    }

    // Normalised text mapped to the set of scenes that showed it; the same text from several
    // scenes is one entry.
    std::map<QString, std::set<QString>> texts;

private:
    void action(QAction *a, const QString &scene)
    {
        // Separators carry no text.
        if (a->isSeparator())
            return;
        add(a->text(), scene);
        // Qt gives an action without a tooltip its text as one.
        if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
            add(a->toolTip(), scene);
        // Submenus are walked through menu(), which comes back here for their actions, so nested
        // menus are read to any depth.
        if (a->menu())
            menu(a->menu(), scene);
    }

    void add(const QString &text, const QString &scene)
    {
        // Blank and whitespace-only texts are not recorded.
        if (text.trimmed().isEmpty())
            return;
        texts[norm(text)].insert(scene);
    }

    QString m_folder;
};

// Every message of the compiled-in table: its English text mapped to the
// text in the language.
std::map<QString, QString> tableOf(const QString &lang)
{
    std::map<QString, QString> out;
    // The table is read from the program's resources; if it cannot be parsed, the result is empty.
    std::unique_ptr<qel::XNode> table(qel::XNode::parseFile(QStringLiteral(":/sk/lang/lang.xml")));
    if (!table)
        return out;
    for (const qel::XNode *message : table->children()) {
        QString en;
        QString other;
        // Each message's children are tagged by language code; only the "en" child and the child
        // of `lang` are read.
        for (const qel::XNode *child : message->children()) {
            if (child->getType() == QLatin1String("en"))
                en = child->getText();
            else if (child->getType() == lang)
                other = child->getText();
        }
        // A message without an English text or without a text in `lang` is left out, so a missing
        // row shows up later as a key the lookup asked for but the map lacks; emplace keeps the
        // first of two rows with the same English text.
        if (!en.isEmpty() && !other.isEmpty())
            out.emplace(en, other);
    }
    return out;
}

class TranslationSweep : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        // The language table is made after the base fixture's SetUp and dropped after its
        // TearDown, the reverse order.
        m_langTable = std::make_unique<wintest::ProgramLangTable>();
        // The program list is copied here and handed back in TearDown, after the sweep has run on
        // the defaults.
        m_savedApps = sorvik::XAppManager::get_copy();
        sorvik::XAppManager::set_file_path(QFileInfo(path(QStringLiteral("sorvik-apps.bin"))));
        sorvik::XAppManager::set_defaults();
        sorvik::Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        sorvik::Bookmarks::tree().clear();
        sorvik::gConfig.flagRegEx = true;
        // The quit question only appears with this on; the sweep's "quit question" step expects a
        // modal window.
        sorvik::gConfig.flagConfirmQuit = true;
        sorvik::gConfig.flag_sk_read_only = false;
        // Nothing starts on its own: the checksums would race the sweep.
        sorvik::gConfig.flagPropAutoLoad = false;
        // A folder with a subfolder and two files, one with "needle" in it, for the name and
        // content searches below.
        QDir().mkpath(path(QStringLiteral("A/B")));
        writeFile(QStringLiteral("A/f.txt"), "first line\nneedle here\n");
        writeFile(QStringLiteral("A/g.xml"), "<a>needle</a>\n");
    }
    void TearDown() override
    {
        // Windows that the sweep opens but may leave behind if a step fails are deleted here.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (dynamic_cast<sorvik::WinLang *>(w) || dynamic_cast<sorvik::WinEditorApps *>(w)
                || dynamic_cast<sorvik::WinProperties *>(w))
                delete w;
        }
        sorvik::Bookmarks::set_file_path(QString());
        sorvik::Bookmarks::tree().clear();
        sorvik::XAppManager::set_tree(std::move(m_savedApps));
        wintest::MainWindowFixture::TearDown();
        m_langTable.reset();
    }

    template <typename W>
    static W *topLevel()
    {
        // Returns the first top-level widget of type W, or nullptr, which the sweep reports as a
        // failure.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = dynamic_cast<W *>(w))
                return found;
        }
        return nullptr;
    }

    // Opens every window and menu in the language and collects their texts.
    std::map<QString, std::set<QString>> sweep(const QString &lang)
    {
        // A failed language switch is reported, but the sweep still runs so the other texts are
        // gathered.
        EXPECT_TRUE(qel::XTools::set_lang(lang)) << lang.toStdString();
        Sweep s(path());
        const QFileInfo folder(path(QStringLiteral("A")));
        const QFileInfo file(path(QStringLiteral("A/f.txt")));

        // The tray is removed before the main window and again at the end, so each language's
        // sweep starts with none left from the last.
        sorvik::WinTray::delete_instance();
        WinSorvik *win = window(folder.absoluteFilePath(), true);
        // Every filter bit but FILTER_SEPARATOR is set for the first looks; the search further
        // down clears them and sets only what it needs.
        win->filterBits.set_flags(0xFFFFFFFFu & ~std::uint32_t(WinSorvik::FILTER_SEPARATOR), true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(select(win, folder.absoluteFilePath()));
        s.window(win, QStringLiteral("main window, folder"));
        // The tray menu is read only if a tray exists at this point.
        if (sorvik::WinTray::exists())
            s.menu(sorvik::WinTray::instance()->menu(), QStringLiteral("tray menu"));
        EXPECT_TRUE(select(win, file.absoluteFilePath()));
        s.window(win, QStringLiteral("main window, file"));

        // Menus of the main window.
        s.popup([&] { win->on_contextMenu_treeView(file); }, QStringLiteral("tree menu, file"));
        s.popup([&] { win->on_contextMenu_treeView(folder); }, QStringLiteral("tree menu, folder"));
        s.popup([&] { win->on_contextMenu_rightSide(file, nullptr); }, QStringLiteral("right menu, file"));
        s.popup([&] { win->on_contextMenu_rightSide(folder, nullptr); }, QStringLiteral("right menu, folder"));
        s.popup([&] { win->on_config_menu(); }, QStringLiteral("configuration menu"));
        s.popup([&] { win->on_filter_menu(); }, QStringLiteral("filter menu"));
        s.popup([&] { win->on_edit_history_menu(win->comboPattern); }, QStringLiteral("edit history menu"));
        {
            qel::XMenu history;
            win->navigationBar->fill_history_menu(history);
            s.menu(&history, QStringLiteral("history menu"));
        }
        // The bookmark list is empty here, so this shows the box that says there are none; once
        // "mark" is added, the same call pops up the bookmarks menu.
        s.modal([&] { win->on_bookmarks(); }, QStringLiteral("no bookmarks box"));
        sorvik::Bookmarks::add_bookmark(QStringLiteral("mark"), folder.absoluteFilePath());
        s.popup([&] { win->on_bookmarks(); }, QStringLiteral("bookmarks menu"));
        s.popup([&] { win->on_contextMenu_treeView(folder); }, QStringLiteral("tree menu, bookmarked"));

        // Dialogs of the main window.
        s.modal([&] { win->on_add_bookmark(win, folder); }, QStringLiteral("bookmark"));
        s.modal([&] { win->on_edit_bookmarks(win); }, QStringLiteral("bookmark editor"));
        // Cleared again, because sweep runs once per language in one test and the next run must
        // show the no-bookmarks box again.
        sorvik::Bookmarks::tree().clear();
        s.modal([&] { win->on_config(); }, QStringLiteral("settings"));
        // The history editor gets one entry, so it has a line to show.
        win->comboPattern->add_to_history(QStringLiteral("*.txt"), Qt::MatchExactly);
        s.modal([&] { win->edit_combo_history(win->comboPattern); }, QStringLiteral("history editor"));
        s.modal([&] { win->rename_file(win, file); }, QStringLiteral("rename box"));
        // Both delete questions are answered No by modal(), so the file and folder are still there
        // for the searches.
        s.modal([&] { win->delete_file(win, file); }, QStringLiteral("delete question"));
        s.modal([&] { win->delete_file(win, folder); }, QStringLiteral("delete question"));
        s.modal([&] { WinSorvik::quit_application(); }, QStringLiteral("quit question"));
        if (sorvik::WinTray::exists())
            s.modal([&] { sorvik::WinTray::instance()->reset_configuration(); }, QStringLiteral("reset question"));

        // A search by names, then one by content.
        win->filterBits.set_flags(0xFFFFFFFFu, false);
        win->filterBits.set_flags(WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_HIDDEN_FILES, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(select(win, folder.absoluteFilePath()));
        win->comboPattern->setEditText(QStringLiteral("*.txt"));
        win->on_find();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return win->stackFind->currentWidget() == win->pageScanResult; }, kit::kHangGuardMs));
        // Both waits are needed: the result page may show before the scan has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->is_search_running(); }, kit::kHangGuardMs));
        // The scan's count is shown only when a progress tick came while it ran:
        // one tick here sweeps it however fast the scan was.
        win->on_progress_tick();
        QCoreApplication::processEvents();
        s.window(win, QStringLiteral("main window, names found"));
        // Escape leaves the results before the content search starts.
        win->on_escape_key();
        win->filterBits.set_flags(WinSorvik::FILTER_PATTERN, false);
        win->filterBits.set_flags(WinSorvik::FILTER_CONTENT, true);
        QCoreApplication::processEvents();
        win->comboContent->setEditText(QStringLiteral("needle"));
        win->on_find();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->is_search_running(); }, kit::kHangGuardMs));
        QCoreApplication::processEvents();
        s.window(win, QStringLiteral("main window, content found"));
        // A content search that found nothing fails the test, since the result menu could not be
        // read then.
        if (win->findResults->model().rowCount() > 0) {
            const sorvik::FileResult result = win->findResults->model().fileResultFromRow(0);
            s.popup([&] { WinSorvik::onContextMenu_rightSide_FileResults(win, result); },
                QStringLiteral("result menu"));
        } else {
            ADD_FAILURE() << "the content search found nothing";
        }
        win->on_escape_key();

        // Windows of their own.
        WinSorvik::open_stand_alone_preview(file);
        // The preview window is looked up among the top-level widgets rather than taken from the
        // call.
        if (auto *details = topLevel<sorvik::WinDetails>()) {
            s.window(details, QStringLiteral("details"));
            qel::XMenu switches;
            details->panAsc->fill_switch_menu(switches);
            s.menu(&switches, QStringLiteral("details switch menu"));
            qel::XMenu copy;
            details->panAsc->fill_copy_entries(copy, QStringLiteral("needle"));
            s.menu(&copy, QStringLiteral("details copy menu"));
            // The pattern box's context menu is opened by emitting the line edit's signal
            // directly, at a point inside it.
            if (QLineEdit *edit = details->panAsc->get_panel_search(0)->comboPattern->lineEdit())
                s.popup([edit] { emit edit->customContextMenuRequested(QPoint(2, 2)); },
                    QStringLiteral("details pattern menu"));
            // Each own window is deleted once read, so a later topLevel lookup or the next
            // language cannot find the old one.
            delete details;
        } else {
            ADD_FAILURE() << "no details window";
        }
        win->on_open_stand_alone_preview(file);
        if (auto *properties = topLevel<sorvik::WinProperties>()) {
            s.window(properties, QStringLiteral("properties"));
            delete properties;
        } else {
            ADD_FAILURE() << "no properties window";
        }
        WinSorvik::on_edit_apps();
        if (auto *apps = topLevel<sorvik::WinEditorApps>()) {
            s.window(apps, QStringLiteral("program editor"));
            delete apps;
        } else {
            ADD_FAILURE() << "no program editor";
        }
        // The host menu lives only inside the callback; exec_at_mouse_Pos pops it up while the
        // driver is watching.
        s.popup([&] {
            qel::XMenu host;
            win->create_open_with_app(&host, file);
            host.exec_at_mouse_Pos();
        },
            QStringLiteral("open with menu"));
        win->on_lang_editor();
        if (auto *editor = topLevel<sorvik::WinLang>()) {
            s.window(editor, QStringLiteral("language editor"));
            delete editor;
        } else {
            ADD_FAILURE() << "no language editor";
        }
        {
            // Built without a parent and read without being shown; it is destroyed at the end of
            // the block.
            sorvik::DiaAddLang add(nullptr);
            s.window(&add, QStringLiteral("add language"));
        }
        {
            sorvik::DiaFirstMessage first;
            first.setup();
            // Its page is the chosen language's text, English at first.
            if (auto *page = first.findChild<QTextEdit *>())
                page->clear();
            s.window(&first, QStringLiteral("first start"));
        }
        {
            // The node is declared before the dialog, so it is destroyed after it.
            qel::XNode node;
            sorvik::DiaSelectFile select;
            select.setup(&node);
            s.window(&select, QStringLiteral("file selection"));
        }
        // The main window is deleted so the next language's sweep makes a new one.
        delete win;
        sorvik::WinTray::delete_instance();
        return s.texts;
    }

    std::unique_ptr<wintest::ProgramLangTable> m_langTable;
    qel::XTree m_savedApps;
};

TEST_F(TranslationSweep, NoWindowOrMenuStaysEnglishInGermanOrRussian)
{
    // Every text the windows look up has its row, also where no widget shows
    // it now (a tooltip of a state not reached, a text set later).
    std::set<QString> asked;
    // The hook records every key looked up during the English sweep, including texts that no
    // widget shows at the end.
    qel::set_xt_lookup_hook([&asked](const QString &key) { asked.insert(key); });
    const std::map<QString, std::set<QString>> english = sweep(QStringLiteral("en"));
    qel::set_xt_lookup_hook(nullptr);
    // More than 200 texts guards against a sweep that opened little and would pass for that
    // reason.
    ASSERT_GT(english.size(), 200u);
    const std::map<QString, QString> german = tableOf(QStringLiteral("de"));
    const std::map<QString, QString> russian = tableOf(QStringLiteral("ru"));
    QStringList missing;
    // Each looked-up key needs both a German and a Russian row; newlines are shown as "\n" to keep
    // each key on one line.
    for (const QString &key : asked) {
        if (!german.count(key) || !russian.count(key))
            missing << QString(key).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    }
    EXPECT_TRUE(missing.isEmpty()) << "looked up without a German and a Russian row:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    // Used only for norm(), with the same folder as the sweeps.
    Sweep norm(path());
    for (const char *lang : {"de", "ru"}) {
        SCOPED_TRACE(lang);
        const QString code = QString::fromLatin1(lang);
        const std::map<QString, std::set<QString>> other = sweep(code);
        // A word that is the same in the language, said so by the table.
        std::set<QString> same;
        // If a table row's English text and its translation normalise to the same text T, both T
        // and "T:" are accepted in that language.
        for (const auto &entry : tableOf(code)) {
            if (norm.norm(entry.first) == norm.norm(entry.second)) {
                same.insert(norm.norm(entry.first));
                same.insert(norm.norm(entry.first) + QLatin1Char(':'));
            }
        }
        // A run of at least two ASCII letters; a text without one, once "<path>" is taken out, has
        // nothing to translate (for example "<path>" or "#.#").
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        QStringList stayed;
        for (const auto &entry : other) {
            const QString &text = entry.first;
            // A path stands as it is.
            if (!english.count(text) || same.count(text) || text.startsWith(QLatin1Char('/'))
                || !QString(text).remove(QStringLiteral("<path>")).contains(word))
                continue;
            QStringList scenes;
            for (const QString &scene : entry.second) {
                bool kept = false;
                // A scene is excused when a kKept entry has the same text and either no scene or a
                // scene that is a prefix of it; "main window" covers "main window, folder" and
                // "main window, file".
                for (const Kept &k : kKept) {
                    if (text == QString::fromUtf8(k.text) && (!*k.scene || scene.startsWith(QString::fromUtf8(k.scene))))
                        kept = true;
                }
                if (!kept)
                    scenes << scene;
            }
            // A text is reported only with the scenes that no kKept entry excused; its newlines
            // are written as "\n".
            if (!scenes.isEmpty())
                stayed << QStringLiteral("%1  [%2]").arg(text, scenes.join(QStringLiteral("; "))).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        }
        EXPECT_TRUE(stayed.isEmpty()) << stayed.size() << " texts stay English:\n"
                                      << stayed.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
