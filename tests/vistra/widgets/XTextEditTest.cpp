/*
 * Tests for the rich text edit: paragraphs read as lines, appending strings and characters, Return
 * reporting the text, loading HTML from a file, and text set from a worker thread, which is posted
 * to the GUI thread rather than applied at once. The file test writes its inputs through
 * kit::TempDirTest.
 */
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/XTextEdit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>

#include <thread>

using qel::XTextEdit;

TEST(XTextEdit, ParagraphsAreReadAsLines)
{
    // Two paragraphs read as two lines. Cursor position 3 is the end of "a\nb".
    XTextEdit edit("<p>a</p><p>b</p>", "tip");
    EXPECT_EQ(edit.toolTip(), "tip");
    EXPECT_EQ(edit.getLines(), std::vector<QString>({"a", "b"}));
    EXPECT_EQ(edit.text(), "a\nb");
    EXPECT_EQ(edit.textCursor().position(), 3) << "the cursor starts at the end";
    // appendString joins the last paragraph instead of opening a new one, so "c" lands after "b".
    edit.appendString("c");
    EXPECT_EQ(edit.getLines(), std::vector<QString>({"a", "bc"}));
    edit.appendChar('d');
    EXPECT_EQ(edit.getLineFeedLines(), "a\nbcd");
    // Qt's rich-text detection reads the first line only.
    edit.appendString("<b>e</b>");
    EXPECT_EQ(edit.text(), "a\nbcd<b>e</b>");
    XTextEdit one("x");
    one.appendString("<b>e</b>");
    EXPECT_EQ(one.text(), "xe");
    XTextEdit empty;
    EXPECT_EQ(empty.text(), "");
    // An empty edit still yields one empty line.
    EXPECT_EQ(empty.getLines(), std::vector<QString>({""}));
}

TEST(XTextEdit, ReturnReportsTheTextBeforeTheKey)
{
    XTextEdit edit("line");
    QStringList seen;
    edit.listenerReturn += [&seen](const QString &t) { seen << t; };
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QTest::keyClick(&edit, Qt::Key_Return);
    // Only Return reports, and it reports the text before its own newline. The first gets "line",
    // Enter reports nothing, and the last Return gets "line\nx\n".
    EXPECT_EQ(seen, QStringList({"line", "line\nx\n"}));
    EXPECT_EQ(edit.text(), "line\nx\n\n");
}

class XTextEditFile : public kit::TempDirTest
{
};

TEST_F(XTextEditFile, HtmlFromFileKeepsTheTextOnFailure)
{
    XTextEdit edit("kept");
    // A missing file and an empty one both fail and leave "kept" in place.
    EXPECT_FALSE(edit.set_HTML_FromFile(path("missing.html")));
    EXPECT_FALSE(edit.set_HTML_FromFile(writeFile("empty.html", "")));
    EXPECT_EQ(edit.text(), "kept");
    EXPECT_TRUE(edit.set_HTML_FromFile(writeFile("page.html", "<p>one</p><p>two &amp; three</p>")));
    // The &amp; entity decodes to & and each paragraph becomes a line.
    EXPECT_EQ(edit.text(), "one\ntwo & three");
}

TEST(XTextEdit, TextFromAWorker)
{
    XTextEdit edit("before");
    std::thread worker([&edit] { edit.setString("from a worker"); });
    worker.join();
    EXPECT_EQ(edit.getString(), "before") << "posted to the GUI thread";
    ASSERT_TRUE(QTest::qWaitFor([&edit] { return edit.text() == "from a worker"; }, kit::kHangGuardMs));
    // On the GUI thread, setString applies at once.
    edit.setString("at once");
    EXPECT_EQ(edit.getString(), "at once");
}
