/*
 * Tests the smaller dialogs: DiaAbout, the environment table DiaQelEnv, the run report DiaQelState
 * and the XML viewer DiaXmlShowSimple. Each test builds a dialog, checks its widgets and the text
 * it makes, and ends a modal exec() by queueing a button click with onDialogModal before exec
 * starts. DiaQelState is checked both through setInfos, which fills its widgets, and through the
 * report text that reportText returns and Copy puts on the clipboard.
 */
#include "kit/PrintQString.h"

#include "qel/ExitCodes.h"
#include "qel/XNode.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/DiaQelEnv.h"
#include "qel/vistra/DiaQelState.h"
#include "qel/vistra/DiaXmlShowSimple.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XTextEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <memory>

using qel::DiaQelState;

namespace {

// Runs `press` on the next modal dialog from inside its event loop.
void onDialogModal(std::function<void(QWidget *)> press)
{
    // A zero-time single shot fires once the next event loop runs, which is exec()'s own loop, so
    // the modal is already active; if there is none, nothing is pressed.
    QTimer::singleShot(0, [press]() {
        if (QWidget *modal = QApplication::activeModalWidget())
            press(modal);
    });
}

qel::XButton *dialogButtonNamed(QWidget *w, const QString &text)
{
    for (qel::XButton *b : w->findChildren<qel::XButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The second value holds '<', '&' and '>' to show that the report and the parameter line keep them
// as typed.
qel::StartTestParameter twoParameters()
{
    qel::StartTestParameter p;
    p.program = QStringLiteral("/opt/prog");
    p.command = QStringLiteral("demo");
    qel::CommandLineItem a;
    a.key = QStringLiteral("k");
    a.value = QStringLiteral("v");
    qel::CommandLineItem b;
    b.key = QStringLiteral("size");
    b.value = QStringLiteral("<3 & 4>");
    p.items << a << b;
    return p;
}

// A report dialog that lets the test press Copy.
struct State : DiaQelState
{
    using DiaQelState::copyToClipboard;
};

} // namespace

TEST(DiaAbout, PageOnlyWithoutLabelAndOkOnlyWithTheFlag)
{
    // The flag is static and shared, so the test sets it for each case and puts back false at the
    // end.
    qel::DiaAbout::atomicFlagCloseButton.store(false);
    {
        // With the flag false and an empty label, only the browser page shows: no button, no
        // label.
        qel::DiaAbout box(nullptr, QString());
        EXPECT_EQ(box.qelType(), QStringLiteral("DiaAbout"));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_NE(box.browser(), nullptr);
        EXPECT_FALSE(box.browser()->openLinks());
        EXPECT_FALSE(box.browser()->openExternalLinks());
        EXPECT_TRUE(box.findChildren<qel::XButton *>().isEmpty());
        EXPECT_TRUE(box.findChildren<qel::XLabel *>().isEmpty());
    }
    qel::DiaAbout::atomicFlagCloseButton.store(true);
    {
        qel::DiaAbout box(nullptr, QStringLiteral("version 1"));
        qel::XButton *ok = dialogButtonNamed(&box, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        bool found = false;
        for (qel::XLabel *label : box.findChildren<qel::XLabel *>())
            found = found || label->text() == QStringLiteral("version 1");
        EXPECT_TRUE(found);
        onDialogModal([](QWidget *modal) { dialogButtonNamed(modal, QStringLiteral("OK"))->click(); });
        // exec returns Accepted only because the queued handler clicked OK.
        EXPECT_EQ(box.exec(), QDialog::Accepted);
    }
    qel::DiaAbout::atomicFlagCloseButton.store(false);
}

TEST(DiaQelEnv, TableIsSortedBoldForKeyNamesAndEscaped)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZED"), QStringLiteral("<x>&"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/bin"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    env.insert(QStringLiteral("ALPHA"), QStringLiteral("1\n2"));
    // environmentPage is static, so the HTML is checked without a window.
    const QString page = qel::DiaQelEnv::environmentPage(env);
    EXPECT_TRUE(page.startsWith(
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n<body>\n<table><tr>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</table></body>\n</html>\n")));
    // Rows for PATH and HOME are bold (weight 800); other keys such as ZED are normal (400).
    const QString bold = QStringLiteral("<td style=\"font-size:12px;font-weight:800;\">");
    const QString normal = QStringLiteral("<td style=\"font-size:12px;font-weight:400;\">");
    EXPECT_TRUE(page.contains(QStringLiteral("<tr>") + bold + QStringLiteral("HOME</td>") + bold +
        QStringLiteral("/home/u</td></tr>")));
    EXPECT_TRUE(page.contains(bold + QStringLiteral("PATH</td>") + bold + QStringLiteral("/bin</td>")));
    // Values are HTML-escaped, so '<x>&' becomes '&lt;x&gt;&amp;'.
    EXPECT_TRUE(page.contains(normal + QStringLiteral("ZED</td>") + normal + QStringLiteral("&lt;x&gt;&amp;</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<x>")));
    // Rows come out sorted by key, ALPHA before HOME before PATH before ZED.
    const int a = page.indexOf(QStringLiteral("ALPHA")), h = page.indexOf(QStringLiteral("HOME")),
              p = page.indexOf(QStringLiteral("PATH")), z = page.indexOf(QStringLiteral("ZED"));
    EXPECT_LT(a, h);
    EXPECT_LT(h, p);
    EXPECT_LT(p, z);

    qel::DiaQelEnv viewer(nullptr);
    EXPECT_EQ(viewer.qelType(), QStringLiteral("DiaQelEnv"));
    const QList<qel::XLineEdit *> lines = viewer.findChildren<qel::XLineEdit *>();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0]->isReadOnly());
    EXPECT_TRUE(lines[1]->isReadOnly());
    onDialogModal([](QWidget *modal) { dialogButtonNamed(modal, QStringLiteral("OK"))->click(); });
    EXPECT_EQ(viewer.exec(), QDialog::Accepted);
}

TEST(DiaQelState, WithoutLinesOnlyTheFrame)
{
    DiaQelState dialog;
    qel::StartTestParameter p;
    p.program = QStringLiteral("prog");
    p.command = QStringLiteral("cmd");
    // With no log and no errors, no list box is made, and reportText holds only the program and
    // command lines.
    dialog.setInfos(p, {}, {}, 0);
    EXPECT_TRUE(dialog.findChildren<qel::XListBox *>().isEmpty());
    EXPECT_EQ(dialog.findChildren<qel::XLineEdit *>().size(), 2);
    EXPECT_NE(dialogButtonNamed(&dialog, QStringLiteral("Copy")), nullptr);
    EXPECT_NE(dialogButtonNamed(&dialog, QStringLiteral("OK")), nullptr);
    EXPECT_EQ(DiaQelState::reportText(p, {}, {}, 0), QStringLiteral("Program:prog\nCommand:cmd\n"));
    onDialogModal([](QWidget *modal) { dialogButtonNamed(modal, QStringLiteral("OK"))->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(DiaQelState, ErrorLinesAreRedAndCopyGivesTheWholeReport)
{
    State dialog;
    const qel::StartTestParameter p = twoParameters();
    const QStringList log = {QStringLiteral("one"), QStringLiteral("two")};
    const QStringList errors = {QStringLiteral("bad <thing> & more")};
    dialog.setInfos(p, log, errors, 7);
    const QList<qel::XListBox *> boxes = dialog.findChildren<qel::XListBox *>();
    // One log list and one error list give two boxes; the second, the error box, is capped at 70
    // pixels and coloured red.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->count(), 1);
    EXPECT_LE(boxes[1]->maximumHeight(), 70);
    EXPECT_EQ(boxes[1]->styleSheet(),
        QStringLiteral("QListWidget::item {background-color: #F78181;}QListWidget::item:selected {background-color: red;}"));
    // The error label joins code 7 with the text that exitQelErrorCodeToString gives for it.
    const QString title = QStringLiteral("Log Error Messages - Error Code:7 - ") + qel::exitQelErrorCodeToString(7);
    bool found = false;
    for (qel::XLabel *label : dialog.findChildren<qel::XLabel *>())
        found = found || label->text() == title;
    EXPECT_TRUE(found);
    const QList<qel::XLineEdit *> lines = dialog.findChildren<qel::XLineEdit *>();
    ASSERT_EQ(lines.size(), 3);
    // The third line edit shows the parameters as '--key value' pairs, unescaped, and stays
    // editable.
    EXPECT_EQ(lines[2]->text().trimmed(), QStringLiteral("--k v --size <3 & 4>"));
    EXPECT_FALSE(lines[2]->isReadOnly());

    // Copy puts the whole report on the clipboard: program, command, parameters indented by two
    // spaces, then the log and error sections between dashed lines.
    dialogButtonNamed(&dialog, QStringLiteral("Copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("Program:/opt/prog\nCommand:demo\nParameter:\n  --k v\n  --size <3 & 4>\n"
                       "--------------------------\nLog Messages:\none\ntwo\n"
                       "--------------------------\n") +
            title + QStringLiteral("\nbad <thing> & more\n"));
}

TEST(DiaQelState, TenThousandLinesAndOddParameters)
{
    QStringList log;
    for (int i = 0; i < 10000; ++i)
        log << QStringLiteral("line %1 <b>&</b>").arg(i);
    qel::StartTestParameter p;
    qel::CommandLineItem empty;
    // An item with no key is written as '-- ' plus its value, keeping the newline inside the
    // value.
    empty.value = QStringLiteral("x\ny");
    p.items << empty;
    DiaQelState dialog;
    dialog.setInfos(p, log, log, 3);
    const QList<qel::XListBox *> boxes = dialog.findChildren<qel::XListBox *>();
    ASSERT_EQ(boxes.size(), 2);
    // All 10000 log lines land in the first box.
    EXPECT_EQ(boxes[0]->count(), 10000);
    EXPECT_TRUE(DiaQelState::reportText(p, log, {}, 3).contains(QStringLiteral("\n  -- x\ny\n")));
}

TEST(DiaXmlShowSimple, ShowsTheNodesWholeText)
{
    std::unique_ptr<qel::XNode> root(qel::XNode::createRoot(QStringLiteral("root")));
    root->setString(QStringLiteral("a"), QStringLiteral("<1>"));
    qel::DiaXmlShowSimple dialog;
    EXPECT_EQ(dialog.qelType(), QStringLiteral("DiaXmlShowSimple"));
    dialog.setShowNode(root.get());
    // The text edit holds exactly what allAsString(0) gives for the node.
    EXPECT_EQ(dialog.textEdit()->toPlainText(), root->allAsString(0));
    // The button's text '&close' includes its mnemonic ampersand.
    onDialogModal([](QWidget *modal) { dialogButtonNamed(modal, QStringLiteral("&close"))->click(); });
    dialog.exec();
    // Once exec returns, the dialog is hidden.
    EXPECT_FALSE(dialog.isVisible());
}
