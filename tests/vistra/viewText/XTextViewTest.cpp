/*
 * GUI tests of the text view widget. They cover loading files and strings, load failures with
 * their overlay and Reload button, wrapping, mouse selection and hover marks, scrolling to byte
 * ranges, zoom, context menus, copying under a ten-million-byte limit, and loading and rebuilding
 * rows on the thread pool. The TextView fixture creates a shown 600x300 view with a monospaced
 * font before each test, and at() turns a row and a character index into a viewport point so mouse
 * events land on known characters. TextViewBackground lowers the background-load threshold to 0
 * for its tests and, after each test, restores it, waits for the pool and runs deferred deletes.
 * Helpers find menu entries by text, and find the visible overlay and its buttons by object name
 * and text.
 */
#include "kit/BigFile.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/MonoFont.h"
#include "kit/gui/PopupDriver.h"
#include "qel/find/XRam.h"

#include "qel/XThreadPool.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTextViewModel_File.h"
#include "qel/vistra/XTextViewModel_Generated.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using qel::find::XRam;
using qel::viewText::MouseOverMark;
using qel::viewText::XTextView;

using kit::monoFont;

namespace {

// The view is shown in SetUp so its viewport has a size and visualRect answers before a test acts.
class TextView : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the temporary directory is ready for path() and writeFile.
        kit::TempDirTest::SetUp();
        view = std::make_unique<XTextView>();
        view->setFont(monoFont());
        view->resize(600, 300);
        view->show();
    }
    // The viewport point of character `index` of row `row` (its middle).
    QPoint at(int row, int index)
    {
        const QFontMetrics fm(view->font());
        // Every character is taken to be as wide as "a", which holds for the monospaced font. The
        // horizontal scroll value is subtracted so the point stays on the character after a
        // scroll.
        const int w = fm.horizontalAdvance(QLatin1Char('a'));
        return QPoint(index * w + w / 2 - view->horizontalScrollBar()->value(),
                      view->visualRect(view->model()->index(row, 0)).center().y());
    }
    QWidget *port() const { return view->viewport(); }
    std::unique_ptr<XTextView> view;
};

void wheel(QWidget *target, int deltaY, Qt::KeyboardModifiers modifiers)
{
    // Sends one wheel event of deltaY at (10, 10) of target; 120 is one notch. The event is sent
    // directly, so it is handled before this returns.
    const QPoint pos(10, 10);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, deltaY), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

TEST_F(TextView, LoadErrorsKeepTheShownText)
{
    kit::LogCapture log;
    view->setText(QStringLiteral("kept"), true);
    const struct
    {
        QString path;
        QString error;
    } rows[] = {
        {QString(), "XTextView::loadFile, sFile.isEmpty()"},
        {path("missing.txt"), "XTextView::loadFile, '" + path("missing.txt") + "' does not exist"},
        {writeFile("empty.txt", QByteArray()), "XTextView::loadFile, problems with '" + path("empty.txt") + "'"},
    };
    for (const auto &r : rows) {
        EXPECT_FALSE(view->loadFile(r.path, true)) << r.error.toStdString();
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, r.error)) << r.error.toStdString();
        // A failed load leaves the text shown before in place.
        EXPECT_EQ(view->get_string(), "kept");
    }
}

// Declared here and defined after the copy tests, so the tests in between can use them.
QWidget *overlayOf(XTextView *view);
qel::XButton *overlayButton(XTextView *view, const QString &text);

// A file the system refuses: no rows of the file shown before stay under its
// name; the overlay names the file and the system's reason, said once in the
// log; Reload tries again, and a file that reads takes the overlay away.
TEST_F(TextView, AFileThatCannotBeReadSaysWhyOverNoRows)
{
    // Waits until the view is exposed so the overlay can become visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), kit::kHangGuardMs));
    view->setText(QStringLiteral("before"), true);
    const QString secret = writeFile("secret.txt", "no\n");
    // Takes every permission off the file.
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::Permissions()));
    // The folder stays open to the user without rights.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    kit::LogCapture log;
    // runWithoutRoot returns the lambda's value, so 0 means loadFile failed; root would read the
    // file despite its permissions.
    EXPECT_EQ(kit::runWithoutRoot([&] { return view->loadFile(secret, true) ? 1 : 0; }), 0);
    // None of the rows of "before" remain.
    EXPECT_EQ(view->count_lines(), 0);
    EXPECT_EQ(view->loadFailure(), "secret.txt cannot be read:\nPermission denied");
    QWidget *overlay = overlayOf(view.get());
    ASSERT_NE(overlay, nullptr);
    QLabel *text = overlay->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), view->loadFailure());
    // Exactly one error is logged, by the reader, with the system's reason.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"XLineReaderDA::openFile, <" + secret + "> cannot be read: Permission denied"}));

    // Owner read is given back, so Reload can read the file.
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qel::XButton *reload = overlayButton(view.get(), QStringLiteral("Reload"));
    ASSERT_NE(reload, nullptr);
    reload->click();
    EXPECT_EQ(view->get_string(), "no\n");
    EXPECT_TRUE(view->loadFailure().isEmpty());
    // A successful reload hides the overlay.
    EXPECT_EQ(overlayOf(view.get()), nullptr);
}

TEST_F(TextView, SetStringFromAWorkerThread)
{
    // setString is called off the GUI thread; the text shows only once the posted events are
    // delivered.
    std::thread([&] { view->setString(QStringLiteral("from a worker")); }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->get_string(), "from a worker");
    EXPECT_EQ(view->count_lines(), 1);
    // close_file leaves a model that is not a file model, not a null one.
    view->close_file();
    EXPECT_EQ(view->count_lines(), 0);
    ASSERT_NE(view->getTextViewModel(), nullptr);
    EXPECT_FALSE(view->getTextViewModel()->isFileModel());
}

TEST_F(TextView, WrapFollowsTheFirstBytesAndTheWidth)
{
    int loaded = 0;
    int resets = 0;
    view->listenerFileLoaded += [&](XTextView *) { ++loaded; };
    view->listenerModelReset += [&](XTextView *) { ++resets; };
    const QByteArray longAscii = QByteArray(3000, 'a') + "\n";
    // The three-byte character at the start is what the first test file differs by. With it, the
    // load turns wrap on and the renderer reports isChinese; without it, the same line loads
    // unwrapped.
    const QString cjk = writeFile("cjk.txt", "\xe6\xa5\x9a" + longAscii);
    const QString ascii = writeFile("ascii.txt", longAscii);

    ASSERT_TRUE(view->loadFile(cjk, true));
    EXPECT_TRUE(view->isWrap());
    EXPECT_GT(view->count_lines(), 1);
    EXPECT_TRUE(view->renderer().isChinese());
    ASSERT_TRUE(view->loadFile(ascii, true));
    EXPECT_FALSE(view->isWrap());
    EXPECT_EQ(view->count_lines(), 1);
    // listenerFileLoaded fires once per successful load.
    EXPECT_EQ(loaded, 2);

    // Adds the frame width so the viewport itself is 800 pixels wide.
    view->resize(800 + view->width() - view->viewport()->width(), 300);
    view->setWrap(true);
    const QFontMetrics fm(view->font());
    const QRect w = fm.tightBoundingRect(QStringLiteral("W"));
    // The column bound is the viewport width divided by the tight width of "W"; no row may exceed
    // it in bytes.
    const unsigned columns = unsigned(view->viewport()->width() / (w.right() - w.left() + 1));
    for (int row = 0; row < view->count_lines(); ++row)
        EXPECT_LE(view->getTextViewModel()->lineInfoAt(unsigned(row)).len, columns) << row;
    const int before = resets;
    const int rowsBefore = view->count_lines();
    // Halving the width rebuilds the rows: a reset is reported and the row count grows.
    view->resize(view->width() / 2, 300);
    EXPECT_GT(resets, before);
    EXPECT_GT(view->count_lines(), rowsBefore);
}

TEST_F(TextView, DragSelectsFromTheAnchor)
{
    // 99 dots and a line feed make row 0 exactly 100 bytes long, so row 1 starts at byte 100.
    view->setText(QString(100, '.').replace(99, 1, '\n') + QStringLiteral("0123456789abcdef\n"), true);
    view->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    view->listenerSelection += [&](const XRam &r) { ranges.emplace_back(r.start, r.end); };
    QWidget *port = view->viewport();
    // The press on character 4 of row 1, byte 104, sets the anchor.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(1, 4));
    QTest::mouseMove(port, at(1, 8));
    // The drags are sent as MouseMove events with the left button held.
    QMouseEvent drag(QEvent::MouseMove, at(1, 8), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &drag);
    QMouseEvent back(QEvent::MouseMove, at(1, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &back);
    QMouseEvent forward(QEvent::MouseMove, at(1, 6), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &forward);
    // Each range runs from the anchor at 104: the press alone gives 104..105, a move to 8 gives
    // 104..109, a move back to 1 gives 101..104 with the anchor as end, and a move to 6 gives
    // 104..107.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {104, 105}, {104, 109}, {101, 104}, {104, 107}};
    // More signals may follow; only the first four are compared.
    ASSERT_GE(ranges.size(), expected.size());
    ranges.resize(4);
    EXPECT_EQ(ranges, expected);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(1, 6));
    // The release at character 6 includes that character, so "456" is selected.
    EXPECT_EQ(view->getSelectedText(0), "456");
    EXPECT_TRUE(view->hasSelectedText(0));
    // The selection is drawn with the mark of category 70, expected to be cyan.
    EXPECT_EQ(QColor::fromRgba(view->renderer().layerSelection.mark_by_category(70)->color), QColor(Qt::cyan));

    // A press beside the text clears the selection.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(500, at(1, 0).y()));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(500, at(1, 0).y()));
    EXPECT_FALSE(view->hasSelectedText(0));
    EXPECT_EQ(view->getSelectedText(0), "");
}

TEST_F(TextView, HoverMarks)
{
    // Row 0 is bytes 0..20 plus its line feed. Row 1 starts at byte 21 and row 2 at byte 30.
    const QString text = QString::fromUtf8("One two. Three four!\n\xc3\xa4\xc3\xb6\xc3\xbc x\n"
                                           "\xe6\x97\xa5\xe6\x9c\xac\xe3\x80\x82\xe8\xaa\x9e\n");
    view->setText(text, true);
    std::vector<MouseOverMark> told;
    view->listenerMouseOverMark += [&](const MouseOverMark &m) { told.push_back(m); };
    // Moves over the character and returns the last mark the view reported.
    auto hover = [&](int row, int index) {
        QTest::mouseMove(view->viewport(), at(row, index));
        QMouseEvent move(QEvent::MouseMove, at(row, index), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        return told.back();
    };
    MouseOverMark m = hover(0, 10); // the "h" of "Three"
    // The "h" is byte 10 and its word runs 9..14. The sentence starts at byte 8, the space after
    // "two.". Line and paragraph both cover bytes 0..20, without the line feed.
    EXPECT_EQ(m.markChar, XRam(10, 11));
    EXPECT_EQ(m.markWord, XRam(9, 14));
    EXPECT_EQ(m.markLine, XRam(0, 20));
    EXPECT_EQ(m.markSentence, XRam(8, 19));
    EXPECT_EQ(m.markParagraph, XRam(0, 20));
    EXPECT_EQ(view->renderer().mouseOverRow, 0);

    m = hover(1, 1); // "ö"
    // Row 1 starts at byte 21 and holds two-byte characters: the second is 23..25, and the word of
    // three of them is 21..27.
    EXPECT_EQ(m.markChar, XRam(23, 25));
    EXPECT_EQ(m.markWord, XRam(21, 27));
    EXPECT_EQ(m.markLine, XRam(21, 29));

    const QFontMetrics fm(view->font());
    const int cjkWidth = fm.horizontalAdvance(QChar(0x65E5));
    // at() uses the width of "a", so the point for the wide character is built from its own
    // advance.
    QPoint p(cjkWidth + cjkWidth / 2, at(2, 0).y());
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    m = told.back(); // the second CJK character
    // Row 2 starts at byte 30 and holds three-byte characters; the second of them is 33..36.
    EXPECT_EQ(m.markChar, XRam(33, 36));
    EXPECT_EQ(m.markSentence, XRam(30, 36));
    EXPECT_EQ(m.markLine, XRam(30, 42));

    // The visible range: from the first row's start to the last visible row's end.
    view->setText(text + QString(QStringLiteral("more\n")).repeated(100), true);
    XRam visible;
    view->listenerViewPort += [&](const XRam &r) { visible = r; };
    // Scrolling one row makes the view report its visible byte range.
    view->verticalScrollBar()->setValue(1);
    // The row at the viewport's bottom edge.
    const int last = view->rowAt(QPoint(5, view->viewport()->height() - 5));
    ASSERT_GT(last, 3);
    EXPECT_EQ(visible.start, view->getTextViewModel()->lineInfoAt(1).posMemory);
    EXPECT_EQ(visible.end, view->getTextViewModel()->lineInfoAt(unsigned(last)).posEnd());
}

TEST_F(TextView, ScrollToRamMeasuresCharacters)
{
    kit::LogCapture log;
    const QString row = QString(200, QChar(0xE4)); // 200 two-byte characters
    view->setText(QStringLiteral("top\n") + row + QStringLiteral("\n"), true);
    const QFontMetrics fm(view->font());
    const int w = fm.horizontalAdvance(QChar(0xE4));
    // Row 1 starts at byte 4, so bytes 304..308 are characters 150 and 151. The view scrolls until
    // their end, 152 widths in, sits at the right edge.
    view->scrollToRam(XRam(4 + 2 * 150, 4 + 2 * 152));
    EXPECT_EQ(view->horizontalScrollBar()->value(), 152 * w - view->viewport()->width());
    // A range near the start of the row scrolls back to 0.
    view->scrollToRam(XRam(4 + 2, 4 + 4));
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    view->scrollToRam(XRam(10000, 10001)); // past the text: in no row
    log.sync();
    // A range in no row scrolls nothing and logs an error.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextView::scrollToRam, row < 0 !"));
}

TEST_F(TextView, ControlWheelZoomsWithinItsLimits)
{
    kit::LogCapture log;
    view->setText(QString(QStringLiteral("line\n")).repeated(300), true);
    QWidget *port = view->viewport();
    // Control+wheel does not grow the font beyond 48 pixels and does not shrink it below 5; each
    // limit reached is logged.
    view->setFont(monoFont(48));
    // Control is held as a key as well as given as the wheel's modifier.
    QTest::keyPress(view.get(), Qt::Key_Control, Qt::ControlModifier);
    wheel(port, 120, Qt::ControlModifier);
    EXPECT_EQ(view->font().pixelSize(), 48);
    view->setFont(monoFont(5));
    wheel(port, -120, Qt::ControlModifier);
    EXPECT_EQ(view->font().pixelSize(), 5);
    wheel(port, 120, Qt::ControlModifier);
    // One notch up from 5 gives 6.
    EXPECT_EQ(view->font().pixelSize(), 6);
    QTest::keyRelease(view.get(), Qt::Key_Control);
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextView::XTextView, font size:48, cannot be bigger"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextView::XTextView, font size:5, cannot be smaller"));

    view->verticalScrollBar()->setValue(0);
    // Without control, the wheel scrolls down by -120 and leaves the font alone.
    wheel(port, -120, Qt::NoModifier);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->font().pixelSize(), 6);
}

TEST_F(TextView, GetStringStopsAtTenMillionBytes)
{
    kit::LogCapture log;
    const QString file = path("big.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize makes a file of 12 000 000 zero bytes; "start" is then written at its head.
        ASSERT_TRUE(f.resize(12000000));
        f.seek(0);
        f.write("start");
    }
    ASSERT_TRUE(view->loadFile(file, false));
    const QString text = view->get_string();
    // get_string stops at 10 000 000 characters, all single-byte here, and logs the cut.
    EXPECT_EQ(text.size(), 10000000);
    EXPECT_TRUE(text.startsWith("start"));
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextView::get_string, text truncated to 10.000.000 bytes"));
}

// The entry texts of a menu, separators as "-".
QStringList entryTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction *entry(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Reads the clipboard, not the selection buffer.
QString clipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

TEST_F(TextView, StandardMenuCopiesAndWraps)
{
    view->setText(QString(100, '.').replace(99, 1, '\n') + QStringLiteral("0123456789abcdefghijklmnop\n"), true);
    view->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    {
        qel::XMenu menu;
        view->addStandardContextMenu(menu);
        // With no selection, the menu holds only "Copy all", a separator and the checkable wrap
        // entry.
        EXPECT_EQ(entryTexts(menu), QStringList({"Copy all", "-", "Wrap Lines"}));
    }
    // A 20-character selection: the entry shows its first 8 and copies all 20.
    QWidget *port = view->viewport();
    // A press at character 2 and a release at 21 select 2 through 21, the character under the
    // release included: 20 characters.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(1, 2));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(1, 21));
    ASSERT_EQ(view->getSelectedText(0), "23456789abcdefghijkl");
    qel::XMenu menu;
    view->addStandardContextMenu(menu);
    // The entry shows the selection's first 8 characters followed by dots.
    EXPECT_EQ(entryTexts(menu), QStringList({"Copy '23456789...'", "Copy all", "-", "Wrap Lines"}));
    // The clipboard is preset so the copy is seen to replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    entry(menu, "Copy '23456789...'")->trigger();
    EXPECT_EQ(clipboardText(), "23456789abcdefghijkl");
    entry(menu, "Copy all")->trigger();
    EXPECT_EQ(clipboardText(), view->get_string());

    QAction *wrapEntry = entry(menu, "Wrap Lines");
    EXPECT_TRUE(wrapEntry->isCheckable());
    // The wrap entry takes the view's state when the menu is built, so a new menu is needed to see
    // it checked.
    EXPECT_FALSE(wrapEntry->isChecked());
    wrapEntry->trigger();
    EXPECT_TRUE(view->isWrap());
    qel::XMenu again;
    view->addStandardContextMenu(again);
    EXPECT_TRUE(entry(again, "Wrap Lines")->isChecked());
    entry(again, "Wrap Lines")->trigger();
    EXPECT_FALSE(view->isWrap());
}

TEST_F(TextView, ContextMenuOpensTheStandardMenu)
{
    kit::LogCapture log;
    view->setText(QStringLiteral("some text\n"), true);
    view->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    QStringList shown;
    {
        // The driver records the entries of the popup the event opens; leaving the block ends the
        // driver before the entries are checked.
        const kit::PopupDriver driver([&shown](QMenu &popup) { shown = entryTexts(popup); }, 20);
        const QPoint p(20, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, port()->mapToGlobal(p));
        QApplication::sendEvent(port(), &event);
    }
    EXPECT_EQ(shown, QStringList({"Copy all", "-", "Wrap Lines"}));
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextView::on_standard_context_menu"));
}

// Texts over ten million bytes: the entry says so and the copy stops at the
// last whole character before the limit, for a mapped file and a string.
TEST_F(TextView, CopyOfALongTextEndsOnAWholeCharacter)
{
    kit::LogCapture log;
    const QByteArray euro("\xe2\x82\xac"); // three bytes, the last one past the limit
    // TEXT_LIMIT - 2 single-byte characters, then a three-byte character ending one byte past the
    // limit; the copy ends before that character.
    QByteArray bytes(int(XTextView::TEXT_LIMIT) - 2, 'a');
    bytes += euro + QByteArray(10, 'b');
    const QString file = writeFile("long.txt", bytes);
    const QString expected(int(XTextView::TEXT_LIMIT) - 2, QLatin1Char('a'));

    // Loaded first as a mapped file, through the menu entry.
    ASSERT_TRUE(view->loadFile(file, false));
    qel::XMenu menu;
    view->addStandardContextMenu(menu);
    EXPECT_EQ(entryTexts(menu), QStringList({"Copy first 10 MB", "-", "Wrap Lines"}));
    entry(menu, "Copy first 10 MB")->trigger();
    EXPECT_EQ(clipboardText().size(), expected.size());
    EXPECT_TRUE(clipboardText() == expected);
    log.sync();
    // The log writes the limit with dots as thousands separators.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextViewModel::get_text, sz > sizeLimit, set limit to:10.000.000"));

    // Then the same bytes as a string, copied through copyAll directly.
    view->setText(QString::fromUtf8(bytes), true);
    EXPECT_EQ(view->copyAllTitle(), "Copy first 10 MB");
    EXPECT_TRUE(view->get_string() == expected);
    view->copyAll();
    EXPECT_TRUE(clipboardText() == expected);
    view->setText(QStringLiteral("short"), true);
    // A short text gets the plain entry title back.
    EXPECT_EQ(view->copyAllTitle(), "Copy all");
}

QWidget *overlayOf(XTextView *view)
{
    // Looks the overlay up by object name and counts a hidden overlay as none.
    QWidget *overlay = view->findChild<QWidget *>(QStringLiteral("textViewOverlay"));
    return overlay && overlay->isVisible() ? overlay : nullptr;
}

qel::XButton *overlayButton(XTextView *view, const QString &text)
{
    // A visible button of the visible overlay with exactly this text, or null.
    QWidget *overlay = overlayOf(view);
    if (overlay == nullptr)
        return nullptr;
    for (qel::XButton *button : overlay->findChildren<qel::XButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// A mapped file cut by another process while shown: everything the user does
// keeps the process alive and reads nothing more, the overlay says so once,
// and "Reload" shows what the file holds now.
TEST_F(TextView, FileCutWhileShownOffersReload)
{
    kit::LogCapture log;
    view->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    const QByteArray line = QByteArray(99, 't') + '\n';
    // (9 << 20) / 100 lines of 100 bytes each, about 9 MiB.
    const QString file = writeFile("cut.txt", line.repeated((9 << 20) / 100)); // mapped, not read whole
    ASSERT_TRUE(view->loadFile(file, false));
    ASSERT_EQ(view->getTextViewModel()->stringAtRow(1), QString(line.left(99)));
    // Cut to 1 MiB while the view still maps it.
    ASSERT_TRUE(kit::truncateFile(file, 1 << 20));

    // Scrolling, painting, hovering, selecting and copying all touch the cut file.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    port()->repaint();
    QMouseEvent move(QEvent::MouseMove, at(2, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port(), &move);
    QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, at(2, 3));
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, at(2, 8));
    view->copyAll();
    // copyAll leaves the clipboard empty.
    EXPECT_EQ(clipboardText(), "");
    QCoreApplication::processEvents();
    // The overlay appears only after events are processed.
    EXPECT_NE(overlayOf(view.get()), nullptr);
    log.sync();
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 1) << log.texts(qel::LOG_LEVEL_ERROR).join('\n').toStdString();
    EXPECT_EQ(log.count("became unreadable"), 1);

    qel::XButton *reload = overlayButton(view.get(), QStringLiteral("Reload"));
    ASSERT_NE(reload, nullptr);
    reload->click();
    EXPECT_EQ(overlayOf(view.get()), nullptr);
    // 1 MiB holds 10485 whole lines and one partial line, hence the + 1.
    EXPECT_EQ(view->count_lines(), (1 << 20) / 100 + 1);
    EXPECT_EQ(view->getTextViewModel()->stringAtRow(1), QString(line.left(99)));
}

} // namespace

namespace {

// Big files are indexed on the pool (threshold 0 here): the overlay shows,
// the end is told once, a later load wins, a cancel leaves no rows, and a view
// destroyed mid-build leaves the task to clean up.
class TextViewBackground : public TextView
{
protected:
    void SetUp() override
    {
        TextView::SetUp();
        // The threshold is static and outlives this view, so TearDown sets it back.
        XTextView::setBackgroundLoadThreshold(0);
    }
    void TearDown() override
    {
        // Restored to 32 << 20 so later tests do not inherit the 0.
        XTextView::setBackgroundLoadThreshold(std::uint64_t(32) << 20);
        // Waits for this test's pool tasks, then runs deferred deletes so objects posted for
        // deletion go before the next test.
        qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void waitLoaded()
    {
        // Waits up to the hang guard, so a load that never ends fails the test instead of hanging
        // it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->isLoading(); }, kit::kHangGuardMs));
    }
    // 8 GiB that take no disk space and long enough to index; empty on failure.
    QString bigSparseFile()
    {
        const QString big = path("big.txt");
        const std::int64_t size = std::int64_t(8) << 30;
        // Only "end\n" near the last byte is written; the rest is a hole.
        return kit::makeSparseFile(big, size, {{size - 5, QByteArray("end\n")}}) ? big : QString();
    }
    void waitRebuilt()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->isRebuilding(); }, kit::kHangGuardMs));
    }
    // The longest row in bytes.
    unsigned longestRow() const
    {
        unsigned longest = 0;
        for (const qel::XLineInfo &li : view->getTextViewModel()->lineInfos())
            longest = std::max(longest, unsigned(li.len));
        return longest;
    }
    unsigned columns() const
    {
        const QFontMetrics fm(view->font());
        const QRect w = fm.tightBoundingRect(QStringLiteral("W"));
        // The same column bound as in the wrap test: viewport width divided by the tight width of
        // "W".
        return unsigned(view->viewport()->width() / (w.right() - w.left() + 1));
    }
};

TEST_F(TextViewBackground, LoadsOnThePoolAndTellsTheEnd)
{
    const QString a = writeFile("a.txt", QByteArray("alpha\n").repeated(200000));
    const QString b = writeFile("b.txt", QByteArray("beta\n").repeated(3));
    int loaded = 0;
    view->listenerFileLoaded += [&](XTextView *) { ++loaded; };
    view->setText(QStringLiteral("old"), true);
    ASSERT_TRUE(view->loadFile(a, true));
    // loadFile returns at once: the rows are built on the pool, so none show yet.
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->count_lines(), 0);
    ASSERT_TRUE(view->loadFile(b, true)); // the newer load wins
    waitLoaded();
    EXPECT_FALSE(view->isLoading());
    // A short wait lets a late report from the first load show up, if one were sent; loaded must
    // stay at 1.
    QTest::qWait(150);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(view->count_lines(), 3);
    EXPECT_EQ(view->getTextViewModel()->stringAtRow(0), "beta");

    // Wrap found in the first bytes: the rows are built wrapped at once.
    // (few enough rows to need no scroll bar, which would narrow the rows)
    const QString cjk = writeFile("cjk.txt", "\xe6\xa5\x9a" + QByteArray(300, 'a') + "\n");
    int resets = 0;
    view->listenerModelReset += [&](XTextView *) { ++resets; };
    ASSERT_TRUE(view->loadFile(cjk, true));
    waitLoaded();
    EXPECT_TRUE(view->isWrap());
    EXPECT_FALSE(view->isRebuilding());
    // A single reset: the rows arrive wrapped, not unwrapped and then rebuilt.
    EXPECT_EQ(resets, 1);
    EXPECT_GT(view->count_lines(), 3);
    EXPECT_TRUE(view->renderer().isChinese());
}

// A hit is scrolled to as soon as a file is opened, before the pool has
// indexed it: the scroll is kept for the end of the load, and dropped when
// another file replaced the one it was for.
TEST_F(TextViewBackground, AScrollAskedDuringTheLoadIsDoneWhenTheRowsCome)
{
    const QByteArray body = QByteArray("filler line\n").repeated(50000);
    const QString file = writeFile("hit.txt", body + "the hit\n");
    // 50 000 filler lines come first, so "the hit" is row 50000.
    const int last = 50000;
    const auto lastRowShown = [&]() {
        const QRect row = view->visualRect(view->model()->index(last, 0));
        return row.isValid() && view->viewport()->rect().intersects(row);
    };
    ASSERT_TRUE(view->loadFile(file, false));
    ASSERT_TRUE(view->isLoading());
    kit::LogCapture log;
    // Bytes 4..7 of the last line, asked for while there are no rows yet.
    view->scrollToRam(qel::find::XRam(body.size() + 4, body.size() + 7));
    waitLoaded();
    ASSERT_EQ(view->count_lines(), last + 1);
    EXPECT_TRUE(lastRowShown());
    // No "row < 0" error: the scroll waited for the rows.
    EXPECT_FALSE(log.contains(QStringLiteral("row < 0")));

    const QString other = writeFile("other.txt", body);
    ASSERT_TRUE(view->loadFile(file, false));
    view->scrollToRam(qel::find::XRam(body.size() + 4, body.size() + 7));
    // A second load replaces the file the pending scroll was for.
    ASSERT_TRUE(view->loadFile(other, false));
    waitLoaded();
    EXPECT_EQ(view->rowAt(QPoint(5, 5)), 0) << "the new file starts at its top";
}

// A hidden view of a big file keeps neither its mapping nor its index; shown
// again it has the file back at the same place. A text given while hidden
// wins over the file let go.
TEST_F(TextViewBackground, HiddenLetsGoOfABigFileAndShownLoadsItAgain)
{
    const QByteArray body = QByteArray("filler line\n").repeated(50000);
    const QString file = writeFile("big.txt", body + "the end\n");
    ASSERT_TRUE(view->loadFile(file, false));
    waitLoaded();
    // Scrolls to the middle so the restored place is far from the top.
    view->scrollToRam(qel::find::XRam(body.size() / 2, body.size() / 2 + 4));
    const int top = view->rowAt(QPoint(5, 5));
    ASSERT_GT(top, 1000);

    view->hide();
    EXPECT_EQ(view->count_lines(), 0);
    // The hidden view's model no longer names the file.
    EXPECT_TRUE(view->getTextViewModel()->lineReaderDA().getFile().isEmpty()) << "no model of the file kept";
    view->show();
    waitLoaded();
    EXPECT_EQ(view->count_lines(), 50001);
    const QRect row = view->visualRect(view->model()->index(top, 0));
    EXPECT_TRUE(view->viewport()->rect().intersects(row)) << "the same place";

    view->hide();
    // A text set while hidden takes the place of the file, so showing the view again loads no
    // file.
    view->setText(QStringLiteral("small"), true);
    view->show();
    waitLoaded();
    EXPECT_EQ(view->count_lines(), 1);
}

// Wrap switched and widths changed on a big file: the rows are built again on
// a second model while the old ones stay shown; a burst of resizes makes one
// build, the selection and the top line survive.
TEST_F(TextViewBackground, RebuildsKeepTheOldRowsUntilTheNewOnes)
{
    const QString file = writeFile("wide.txt", (QByteArray(3000, 'a') + "\n").repeated(200));
    ASSERT_TRUE(view->loadFile(file, false));
    waitLoaded();
    ASSERT_EQ(view->count_lines(), 200);
    view->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    view->listenerSelection.fire(XRam(3001 * 150 + 10, 3001 * 150 + 20));
    view->scrollToRow(150);
    // The first byte of the top row, kept to check that the top line survives the rebuild.
    const std::int64_t topByte = view->getTextViewModel()->lineInfoAt(unsigned(view->rowAt(QPoint(5, 5)))).posMemory;
    ASSERT_GT(topByte, 0);
    int resets = 0;
    view->listenerModelReset += [&](XTextView *) { ++resets; };

    const qel::viewText::XTextViewModel *before = view->getTextViewModel();
    // setWrap starts a rebuild on a second model; the old model stays current until the rebuild
    // ends.
    view->setWrap(true);
    EXPECT_TRUE(view->isRebuilding());
    EXPECT_EQ(view->getTextViewModel(), before);
    EXPECT_EQ(view->count_lines(), 200);
    waitRebuilt();
    EXPECT_EQ(resets, 1);
    EXPECT_NE(view->getTextViewModel(), before);
    EXPECT_GT(view->count_lines(), 200);
    EXPECT_LE(longestRow(), columns());
    EXPECT_EQ(view->getSelectedText(0), QString(10, 'a'));
    const int top = view->rowAt(QPoint(5, 5));
    EXPECT_EQ(view->getTextViewModel()->lineInfoAt(unsigned(top)).posMemory, topByte);

    resets = 0;
    // Four resizes within the quiet time make one rebuild.
    for (int width : {520, 470, 430, 390})
        view->resize(width, 300);
    EXPECT_FALSE(view->isRebuilding()); // not before 150 ms of quiet
    EXPECT_TRUE(QTest::qWaitFor([&] { return resets > 0; }, kit::kHangGuardMs));
    // A second rebuild, which must not come, has nothing to wait for: a
    // short look, twice the quiet time.
    QTest::qWait(300);
    EXPECT_EQ(resets, 1);
    EXPECT_LE(longestRow(), columns());
    // The rows fill the width to within three bytes.
    EXPECT_GT(longestRow(), columns() - 3);

    // Switched off and on again before the first build ends: nothing to do.
    view->setWrap(false);
    EXPECT_TRUE(view->isRebuilding());
    // Switched back to the current state before the build ends, so the pending build is dropped.
    view->setWrap(true);
    EXPECT_FALSE(view->isRebuilding());
    waitRebuilt();
    EXPECT_LE(longestRow(), columns());

    // The view goes while its rows are rebuilt.
    view->setWrap(false);
    EXPECT_TRUE(view->isRebuilding());
    // The view is destroyed mid-rebuild; TearDown waits for the pool.
    view.reset();
}

// A build that fails says so on the overlay; "Reload" reads the file again.
TEST_F(TextViewBackground, FailedBuildOffersReload)
{
    kit::LogCapture log;
    const QString big = bigSparseFile();
    ASSERT_FALSE(big.isEmpty());
    ASSERT_TRUE(view->loadFile(big, false));
    // Cut to zero while the pool indexes it, so the build fails.
    ASSERT_TRUE(kit::truncateFile(big, 0)); // cut under the build
    waitLoaded();
    EXPECT_EQ(view->count_lines(), 0);
    EXPECT_NE(overlayOf(view.get()), nullptr);
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextView::loadFile, problems with '" + big + "'"));

    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Gives the file new content for Reload to find.
    f.write("one\ntwo\n");
    f.close();
    qel::XButton *reload = overlayButton(view.get(), QStringLiteral("Reload"));
    ASSERT_NE(reload, nullptr);
    reload->click();
    // Reload goes through the pool again.
    EXPECT_TRUE(view->isLoading());
    waitLoaded();
    EXPECT_EQ(overlayOf(view.get()), nullptr);
    EXPECT_EQ(view->count_lines(), 2);
}

TEST_F(TextViewBackground, CancelAndFailure)
{
    kit::LogCapture log;
    const QString big = bigSparseFile();
    ASSERT_FALSE(big.isEmpty());
    ASSERT_TRUE(view->loadFile(big, false));
    // Gives the task time to start indexing.
    QTest::qWait(50);
    // Cancel takes effect at once: no loading and no rows.
    view->cancelLoad();
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->count_lines(), 0);
    qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
    log.sync();
    // The task logs its cancel once, and not as an error.
    EXPECT_EQ(log.count("cancelled after"), 1);
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());

    // The view goes while its file is indexed.
    ASSERT_TRUE(view->loadFile(big, false));
    QTest::qWait(20);
    // The view is destroyed while its task runs; the pool wait below lets the task end before the
    // file is removed.
    view.reset();
    qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
    QFile::remove(big);
}

} // namespace
