// What a search leaves in the main window, in every language: its status and
// summary texts are the translation table's rows with the values filled in,
// and the window still shrinks to a small screen; the result table's path
// column is cut in its middle and tells the whole path in its tip.
#include "MainWindowFixture.h"

#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/ElidingLabel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <map>

using sorvik::FileResultModel;
using sorvik::WinSorvik;

namespace {

// The languages every fit test runs through in turn.
const char *const kFitLangs[] = {"en", "de", "ru"};

// The compiled-in table's text for the English key in the language, read here
// on its own so that a fault in the program's look-up shows.
QString tableRow(const QString &lang, const QString &english)
{
    // One table per language, filled on first use and kept for the whole process. A parse failure
    // leaves the table empty, so the next call tries again.
    static std::map<QString, std::map<QString, QString>> tables;
    std::map<QString, QString> &table = tables[lang];
    if (table.empty()) {
        std::unique_ptr<qel::XNode> root(qel::XNode::parseFile(QStringLiteral(":/sk/lang/lang.xml")));
        if (!root)
            return QString();
        for (const qel::XNode *message : root->children()) {
            QString en;
            QString text;
            for (const qel::XNode *child : message->children()) {
                // The child typed "en" gives the key and the child typed with the language gives
                // the text. For "en" both are the same child.
                if (child->getType() == QLatin1String("en"))
                    en = child->getText();
                if (child->getType() == lang)
                    text = child->getText();
            }
            // emplace keeps the first text when two messages share an English key, and a message
            // without the language stores an empty text.
            table.emplace(en, text);
        }
    }
    const auto found = table.find(english);
    // An unknown key gives an empty string, which filledRow then reports.
    return found == table.end() ? QString() : found->second;
}

// The row with each place ("$", or "%1", "%2", ...) taken by its value in turn.
QString filledRow(const QString &lang, const char *english, const QStringList &values)
{
    QString text = tableRow(lang, QString::fromUtf8(english));
    EXPECT_FALSE(text.isEmpty()) << english << " in " << lang.toStdString();
    // A row uses either "$" places or numbered ones. With "$", each value takes the first "$"
    // still left.
    const bool dollars = text.contains(QLatin1Char('$'));
    for (int i = 0; i < values.size(); ++i) {
        // For example, "files: total:$, files match:$" with 3 and 2 becomes "files: total:3, files
        // match:2". With numbered places, value i fills "%" followed by i + 1.
        const QString place = dollars ? QStringLiteral("$") : QStringLiteral("%%1").arg(i + 1);
        const int at = text.indexOf(place);
        // A row lacking a place for a value fails here and keeps its text unchanged for that
        // value.
        EXPECT_GE(at, 0) << english << " in " << lang.toStdString() << ": no place for value " << i;
        if (at >= 0)
            text.replace(at, place.size(), values.at(i));
    }
    return text;
}

// A whole-text pattern of the filled row; the marker stands for a time in seconds.
const QString kTime = QStringLiteral("TIMEMARK");
QRegularExpression rowPattern(const QString &filled)
{
    // Escaping comes first so that points, brackets and "$" in the translated text match
    // literally.
    QString pattern = QRegularExpression::escape(filled);
    // Where the marker was, any time written like "1,500.000" matches: digits, a comma, three
    // digits, a point, three digits.
    pattern.replace(QRegularExpression::escape(kTime), QStringLiteral("\\d+,\\d{3}\\.\\d{3}"));
    // Anchored at both ends, so the whole text must match and not only a part of it.
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
}

class SearchFit : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        m_langTable = std::make_unique<wintest::ProgramLangTable>();
        // Set on the shared configuration before any window of the test is made.
        sorvik::gConfig.countThreads = 2;
        // Three files, two with the word, 24 bytes in all.
        m_folder = path(QStringLiteral("tree"));
        // The three files hold 7, 3 and 14 bytes. a.txt and sub/c.txt are the two *.txt names, and
        // "needle" occurs once and twice, giving 3 hits in 2 files.
        writeFile(QStringLiteral("tree/a.txt"), "needle\n");
        writeFile(QStringLiteral("tree/b.md"), "no\n");
        writeFile(QStringLiteral("tree/sub/c.txt"), "needle needle\n");
    }
    void TearDown() override
    {
        // The fixture's own teardown runs before the language table is released.
        wintest::MainWindowFixture::TearDown();
        m_langTable.reset();
    }

    // A shown window in the language with the tree selected and the switches set.
    WinSorvik *searchWindow(const char *lang, std::uint32_t bits)
    {
        // The language is set before the window is made, so the window is built in it.
        EXPECT_TRUE(qel::XTools::set_lang(QString::fromLatin1(lang)));
        WinSorvik *win = window(m_folder, true);
        EXPECT_TRUE(waitFirstShown(win));
        // The switches are set only after the first showing, and events then run so the window
        // takes them in.
        win->filterBits.set_flags(bits, true);
        QCoreApplication::processEvents();
        win->treeView->selectFile(m_folder, true);
        // The selection is read back before returning, and the summary's path row later names this
        // folder.
        EXPECT_TRUE(
            QTest::qWaitFor([&]() { return win->treeView->selectedFile().absoluteFilePath() == m_folder; }, kit::kHangGuardMs));
        return win;
    }
    static bool contentSearch(WinSorvik *win, const QString &term)
    {
        win->comboContent->setEditText(term);
        win->comboScope->setCurrentIndex(1, true);
        win->on_find();
        // The window must first reach the content-results state and then stop running. Either wait
        // timing out gives false, which the callers' ASSERT turns into a stop.
        return QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs)
            && QTest::qWaitFor([&]() { return !win->is_search_running(); }, kit::kHangGuardMs);
    }
    static bool namesSearch(WinSorvik *win, const QString &pattern)
    {
        win->comboPattern->setEditText(pattern);
        win->on_find();
        // A names search counts as done when the stack shows pageScanResult and no search is
        // running.
        return QTest::qWaitFor([&]() { return win->stackFind->currentWidget() == win->pageScanResult; }, kit::kHangGuardMs)
            && QTest::qWaitFor([&]() { return !win->is_search_running(); }, kit::kHangGuardMs);
    }

    // The smallest the window can be, and whether it takes 640 x 480.
    static void expectSmall(WinSorvik *win, const std::string &when)
    {
        QCoreApplication::processEvents();
        // A minimum wider than 640 would already stop the resize below.
        EXPECT_LE(win->minimumSizeHint().width(), 640) << when;
        win->resize(640, 480);
        QCoreApplication::processEvents();
        // A window does not shrink below its minimum, so any other size means some part still
        // holds it wider or taller. The message then prints that minimum.
        EXPECT_EQ(QSize(640, 480), win->size())
            << when << ", minimum " << win->minimumSizeHint().width() << "x" << win->minimumSizeHint().height();
    }

    std::unique_ptr<wintest::ProgramLangTable> m_langTable;
    QString m_folder;
};

TEST_F(SearchFit, StatusAndSummaryTextsAreTheTableRowsFilledIn)
{
    for (const char *lang : kFitLangs) {
        SCOPED_TRACE(lang);
        const QString code = QString::fromLatin1(lang);

        // A names search with only the pattern switch on, where 2 of the 3 files match "*.txt".
        WinSorvik *names = searchWindow(lang, WinSorvik::FILTER_PATTERN);
        ASSERT_TRUE(namesSearch(names, QStringLiteral("*.txt")));
        EXPECT_EQ(filledRow(code, "files: total:$, files match:$", {QStringLiteral("3"), QStringLiteral("2")}),
            names->labelScanResultStatus->text());
        QTextDocument page;
        page.setHtml(names->findResults->summaryBrowser()->toHtml());
        // The summary's HTML is turned into plain text and split into its non-empty lines:
        // heading, time, path and counts.
        const QStringList summary = page.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(4, summary.size()) << page.toPlainText().toStdString();
        EXPECT_EQ(tableRow(code, QStringLiteral("Search Results")), summary.at(0).trimmed());
        // The real run time varies, so that line is matched as a pattern.
        EXPECT_TRUE(rowPattern(filledRow(code, "Time:%1 sec", {kTime})).match(summary.at(1).trimmed()).hasMatch())
            << summary.at(1).toStdString();
        EXPECT_EQ(filledRow(code, "Path:%1", {m_folder}), summary.at(2).trimmed());
        EXPECT_EQ(filledRow(code, "Files total:%1, found in files:%2", {QStringLiteral("3"), QStringLiteral("2")}),
            summary.at(3).trimmed());
        delete names;

        WinSorvik *content = searchWindow(lang, WinSorvik::FILTER_CONTENT);
        ASSERT_TRUE(contentSearch(content, QStringLiteral("needle")));
        // Two files contain "needle".
        ASSERT_EQ(2, content->findResults->model().rowCount());
        const QString status = filledRow(code, "files-total:$ => $, files-match:$, match-total:$ - $ sec",
            {QStringLiteral("3"), qel::formatBytes(24.0), QStringLiteral("2"),
                qel::format1000(static_cast<std::int64_t>(content->findResults->model().hits())), kTime});
        EXPECT_TRUE(rowPattern(status).match(content->labelContentResultStatus->text()).hasMatch())
            << content->labelContentResultStatus->text().toStdString() << "\n    wanted " << status.toStdString();
        delete content;

        // The content form of the summary, offered to the panel's other callers.
        qel::XFindStats stats;
        stats.files_total = 3;
        stats.files = 2;
        stats.hits = 3;
        // An argument of 1500000 must show as "1,500.000" seconds, and the "<" in "a<b" must come
        // out as text, not as markup.
        page.setHtml(sorvik::PanelResults::summaryHtml(1500000, stats, m_folder, QStringLiteral("a<b"), true, false));
        EXPECT_EQ(
            QStringList({tableRow(code, QStringLiteral("Search Results")),
                filledRow(code, "Time:%1 sec", {QStringLiteral("1,500.000")}), filledRow(code, "Path:%1", {m_folder}),
                filledRow(code, "Pattern <b>'%1'</b> found %2 times", {QStringLiteral("a<b"), QStringLiteral("3")})
                    .remove(QStringLiteral("<b>"))
                    .remove(QStringLiteral("</b>")),
                filledRow(code, "Files total:%1, found in files:%2", {QStringLiteral("3"), QStringLiteral("2")})}),
            page.toPlainText()
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .replaceInStrings(QRegularExpression(QStringLiteral("^\\s+|\\s+$")), QString()));
    }
}

TEST_F(SearchFit, AfterASearchAndAfterBackTheWindowShrinksTo640x480)
{
    for (const char *lang : kFitLangs) {
        SCOPED_TRACE(lang);
        // Both switches are on, so the form shows its content and pattern parts at once.
        WinSorvik *win = searchWindow(lang, WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_PATTERN);
        // The window is made large first, so each check shrinks it from a wide size.
        win->resize(1200, 600);
        expectSmall(win, "before a search");

        win->resize(1200, 600);
        ASSERT_TRUE(contentSearch(win, QStringLiteral("needle")));
        expectSmall(win, "after a content search");
        // The status is cut, not the window widened; its tip gives it whole.
        auto *status = dynamic_cast<sorvik::ElidingLabel *>(win->labelContentResultStatus);
        ASSERT_NE(nullptr, status);
        // At 640 wide the status text no longer fits and is shown cut.
        EXPECT_TRUE(status->isElided()) << status->width();
        // The shown text ends in one ellipsis character. Without that character it must be the
        // start of the full text.
        EXPECT_TRUE(status->text().startsWith(status->shownText().chopped(1))) << status->shownText().toStdString();
        // A tool-tip event at (2, 2) of the label, paired with its global point.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), status->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(status, &tip);
        // The tip may break the text into lines, so newlines are removed before comparing with the
        // full status.
        EXPECT_EQ(status->text(), QString(QToolTip::text()).remove(QLatin1Char('\n')));
        // The tip is hidden so the next language starts without one.
        QToolTip::hideText();
        // The table scrolls sideways rather than pushing the window.
        const QTableView *table = win->findResults->table();
        // The table asks for less than its columns need, so the columns scroll inside it.
        EXPECT_LT(table->minimumSizeHint().width(), table->horizontalHeader()->length());

        // Escape leads back to the search form.
        win->on_escape_key();
        ASSERT_EQ(win->pageFind, win->stackFind->currentWidget());
        expectSmall(win, "after Back");

        // The content text is cleared and only the pattern switch is left on before the names
        // search.
        win->comboContent->setEditText(QString());
        win->filterBits.set_flags(WinSorvik::FILTER_PATTERN, true);
        ASSERT_TRUE(namesSearch(win, QStringLiteral("*.txt")));
        expectSmall(win, "after a names search");
        delete win;
    }
}

TEST_F(SearchFit, AStoredSizeLargerThanTheScreenIsCutAndTheSavedSizeFits)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The stored size is 2000 pixels wider and 1000 pixels taller than the primary screen.
    const QRect huge(0, 0, screen.width() + 2000, screen.height() + 1000);
    // The bounds are stored before the window is made, so create_window reads them.
    m_node->setString(QStringLiteral("bounds"), qel::qt::toString(huge));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("ru")));
    WinSorvik *win = WinSorvik::create_window(*qel::KernelGUI::kernelGui(), m_node, m_folder);
    ASSERT_NE(nullptr, win);
    // The window is already cut to the screen on creation, before it is shown.
    EXPECT_LE(win->width(), screen.width());
    EXPECT_LE(win->height(), screen.height());
    // Marks the window with the kFirstShown property on its first showing.
    win->listenerFirstShown += [win](std::uint64_t) { win->setProperty(kFirstShown, true); };
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    ASSERT_TRUE(waitFirstShown(win));
    win->filterBits.set_flags(WinSorvik::FILTER_CONTENT, true);
    win->treeView->selectFile(m_folder, true);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return win->treeView->selectedFile().absoluteFilePath() == m_folder; }, kit::kHangGuardMs));
    ASSERT_TRUE(contentSearch(win, QStringLiteral("needle")));
    QCoreApplication::processEvents();
    // The content search must not widen the window past the screen.
    EXPECT_LE(win->width(), screen.width());

    // Closing writes the window's bounds back into the node.
    win->closeAbstractWindow();
    // The stored text splits at commas into four parts, with the width third and the height
    // fourth.
    const QStringList stored = m_node->getString(QStringLiteral("bounds")).split(QLatin1Char(','));
    ASSERT_EQ(4, stored.size()) << m_node->getString(QStringLiteral("bounds")).toStdString();
    EXPECT_LE(stored.at(2).toInt(), screen.width());
    EXPECT_LE(stored.at(3).toInt(), screen.height());
}

TEST_F(SearchFit, PathColumnIsCutInItsMiddleAndItsTipIsTheWholePath)
{
    const QString deep = QStringLiteral("tree/usr/lib/python3/dist-packages/cryptography/hazmat/bindings/openssl");
    // The path is deep enough that the column cannot show it whole.
    const QString file = writeFile(deep + QStringLiteral("/crypto.h"), "x\n");
    WinSorvik *win = window();
    win->findResults->setFileResultsSimple({QFileInfo(file)}, true);
    win->show_results_panel();
    QCoreApplication::processEvents();
    qel::XTableViewClassic *table = win->findResults->table();
    FileResultModel &model = win->findResults->model();
    const QModelIndex pathCell = model.index(0, FileResultModel::COL_PATH);
    // The path cell's tip is the folder's absolute path, while the name cell has no tip at all.
    EXPECT_EQ(QFileInfo(file).absolutePath(), model.data(pathCell, Qt::ToolTipRole).toString());
    EXPECT_FALSE(model.data(model.index(0, FileResultModel::COL_NAME), Qt::ToolTipRole).isValid());

    // The options each column's delegate paints with.
    struct Options : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    };
    // Builds the option as the view would for row 0 of the column. It takes the column's own
    // delegate first and falls back to the view's default delegate.
    const auto optionsOf = [&](int column) {
        QStyleOptionViewItem option;
        option.initFrom(table);
        // As the view hands it to its delegates.
        option.textElideMode = table->textElideMode();
        // Word wrap in the option would break the path at the line's end instead of cutting it in
        // the middle.
        if (table->wordWrap())
            option.features |= QStyleOptionViewItem::WrapText;
        auto *delegate = qobject_cast<QStyledItemDelegate *>(table->itemDelegateForColumn(column));
        if (!delegate)
            delegate = qobject_cast<QStyledItemDelegate *>(table->itemDelegate());
        EXPECT_NE(nullptr, delegate) << column;
        if (delegate) {
            // The pointer to member is formed through Options, but its type is that of a
            // QStyledItemDelegate member. It can therefore call the protected initStyleOption on
            // the view's own delegate, which is not an Options.
            void (QStyledItemDelegate::*init)(QStyleOptionViewItem *, const QModelIndex &) const
                = &Options::initStyleOption;
            (delegate->*init)(&option, model.index(0, column));
        }
        return option;
    };
    const QStyleOptionViewItem path = optionsOf(FileResultModel::COL_PATH);
    EXPECT_EQ(Qt::ElideMiddle, path.textElideMode);
    EXPECT_FALSE(path.features & QStyleOptionViewItem::WrapText) << "a wrapped path is cut at its first line's end";
    // The option's text is the whole path, and the cutting happens only when the cell is painted.
    EXPECT_EQ(QFileInfo(file).absolutePath(), path.text);
    // The name column cuts at the right, unlike the path column.
    EXPECT_EQ(Qt::ElideRight, optionsOf(FileResultModel::COL_NAME).textElideMode);
}

} // namespace
