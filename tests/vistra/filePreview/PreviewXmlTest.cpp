/*
 * Tests PreviewXml, which parses an XML file into an XMLTreeComponent shown on one page of a
 * stacked panel; a second page shows progress. A file of up to SIZE_PARSE_AT_ONCE bytes is parsed
 * before open_file returns. A larger file is parsed on XThreadPool while the progress page shows,
 * and its result is handed back through posted events, so the fixture's settle waits for the pool
 * and then runs those events. The tests cover cancellation, failures that keep the previous tree,
 * only the newest of several opened files being shown, destruction mid-parse, and hostile inputs.
 */
#include "kit/HangGuard.h"
#include "kit/Later.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/ThreadBlockedTime.h"

#include "qel/LogMessage.h"
#include "qel/XMemFile.h"
#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/PreviewXml.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using qel::PreviewXml;
using qel::XNode;

namespace {

// The boundary is inclusive: a file of exactly this size parses at once, and one byte more goes to
// the background.
constexpr qint64 AT_ONCE = PreviewXml::SIZE_PARSE_AT_ONCE;

// A document of exactly `size` bytes: <type> with children of 100 bytes
// (mostly text, so the row count stays modest), padded with blanks; `broken`
// puts an unreadable attribute before the end tag.
QByteArray documentOfSize(qint64 size, const QByteArray &type, bool broken, int *children = nullptr)
{
    // `size` must leave room for head and tail. For example, with size 120 and type "R": head is 3
    // bytes and tail is 4, one item fits (3 + 99 + 4 ≤ 120), and 14 blanks bring the total to
    // exactly 120.
    const QByteArray head = "<" + type + ">";
    const QByteArray tail = (broken ? QByteArray("<a x=>") : QByteArray()) + "</" + type + ">";
    const QByteArray item = "<i>" + QByteArray(91, 'x') + "</i>\n";
    QByteArray bytes = head;
    int count = 0;
    // The tail's size is checked on every pass, so the end tag always fits after the last item.
    while (bytes.size() + item.size() + tail.size() <= size) {
        bytes += item;
        ++count;
    }
    // The padding fills the gap so that the final length equals `size` exactly, which the boundary
    // test relies on.
    bytes += QByteArray(int(size - bytes.size() - tail.size()), ' ');
    bytes += tail;
    if (children)
        *children = count;
    return bytes;
}

class XmlPreview : public kit::TempDirTest
{
protected:
    // The widget is sized and shown so that page switches and layout happen as they do for a user.
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        preview = std::make_unique<PreviewXml>();
        preview->ini();
        preview->widget_preview()->resize(500, 400);
        preview->widget_preview()->show();
    }
    void TearDown() override
    {
        // The preview is destroyed before the pool is drained. A parse still running from this
        // test can then find nothing to hand its result to, and its posted events are flushed here
        // rather than landing in the next test.
        preview.reset();
        // A parse still running on the pool ends before the next test.
        qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The current page of the "pages_xml" panel; the tree and progress pages are told apart by
    // object name.
    QWidget *page() const { return child<qel::XPanelStacked>("pages_xml")->currentWidget(); }
    bool treeShown() const { return page()->objectName() == QLatin1String("tree_page_xml"); }
    bool progressShown() const { return page()->objectName() == QLatin1String("progress_page_xml"); }
    QString progressText() const { return child<qel::XLabel>("progress_label_xml")->text(); }
    template <typename T>
    T *child(const char *name) const
    {
        // Looks up a descendant of the preview's widget by object name; gives null when there is
        // none.
        return preview->widget_preview()->findChild<T *>(QString::fromLatin1(name));
    }
    qel::XMLTreeComponent &tree() { return preview->get_XMLTree(); }
    // Gives an empty string while no tree is shown.
    QString rootType() { return tree().rootNode() ? tree().rootNode()->getType() : QString(); }
    // Waits for the background parse to end (the pool idle, its hand-over run).
    void settle()
    {
        // Fails the test if the pool is not idle within the hang guard. The event calls then run
        // the hand-over the worker posted to this thread.
        ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PreviewXml> preview;
};

// Without ini there is no widget. Category 14 sets the xml, text and hex bits, suffixes match
// whatever their case, and set_mem_file falls through to the base, which logs and returns false.
TEST(PreviewXmlPlain, NamesExtensionsAndWhatItLeavesToTheBase)
{
    PreviewXml preview;
    EXPECT_EQ(preview.type(), QStringLiteral("PreviewXml"));
    EXPECT_EQ(preview.name(), QStringLiteral("XML"));
    EXPECT_EQ(preview.get_category(), 14u);
    EXPECT_TRUE(preview.is_xml() && preview.is_text() && preview.is_hex());
    EXPECT_EQ(preview.get_file_extensions().size(), 17u);
    EXPECT_TRUE(preview.can_handle_file(QFileInfo(QStringLiteral("/etc/CONFIG.XML"))));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo(QStringLiteral("Project.vcxproj"))));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo(QStringLiteral("a.docbook"))));
    EXPECT_FALSE(preview.can_handle_file(QFileInfo(QStringLiteral("data.json"))));
    EXPECT_TRUE(preview.toString().startsWith(QStringLiteral("XML: can handle '")));
    EXPECT_EQ(preview.widget_preview(), nullptr);
    kit::LogCapture log;
    EXPECT_FALSE(preview.set_mem_file(qel::XMemFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("Preview::set_mem_file")));
    EXPECT_FALSE(preview.file_info().exists());
}

TEST_F(XmlPreview, SecondIniIsRefusedAndBuildsNothing)
{
    QWidget *widget = preview->widget_preview();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), QStringLiteral("PreviewXml"));
    EXPECT_NE(child<QWidget>("scroll_xml_tree"), nullptr);
    const int children = widget->findChildren<QWidget *>().size();
    kit::LogCapture log;
    // A second ini only logs. The widget and its child count stay as they were, and the tree page
    // stays shown.
    preview->ini();
    EXPECT_EQ(log.count(QStringLiteral("PreviewXml::Impl::ini - already initialized")), 1);
    EXPECT_EQ(preview->widget_preview(), widget);
    EXPECT_EQ(widget->findChildren<QWidget *>().size(), children);
    EXPECT_TRUE(treeShown());
    preview->set_font(qel::XTools::getMonoFont(17));
    EXPECT_EQ(preview->get_font().pixelSize(), 17);
}

// The root is expanded and its children are collapsed, so the four rows are Root, A, B and C; B1
// stays hidden under the collapsed B at index 2.
TEST_F(XmlPreview, SmallFileShowsItsRootAndTheRootsChildren)
{
    const QString file = writeFile("a.xml", "<Root><A/><B><B1/></B><C/></Root>");
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    EXPECT_TRUE(treeShown());
    const qel::ModelXMLFlatNodes *model = tree().getModel();
    ASSERT_EQ(model->count(), 4);
    EXPECT_EQ(model->getAt(0)->node->getType(), QStringLiteral("Root"));
    EXPECT_EQ(model->getAt(2)->node->getType(), QStringLiteral("B"));
    EXPECT_TRUE(model->getAt(2)->isCollapsed());
    EXPECT_EQ(preview->file_info().absoluteFilePath(), QFileInfo(file).absoluteFilePath());
}

// The INCLUDE element and the $(HOME) text stay as written in the file. The test only expects them
// to be kept as attributes.
TEST_F(XmlPreview, OutsideDocumentsKeepIncludeAndPlaceholdersAsWritten)
{
    const QString file = writeFile("inc.xml", "<R><INCLUDE file=\"/dev/zero\"/><P v=\"$(HOME)\"/></R>");
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    const XNode *root = tree().rootNode();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->size(), 2);
    EXPECT_EQ(root->nodeAt(0)->getType(), QStringLiteral("INCLUDE"));
    EXPECT_EQ(root->nodeAt(0)->getString(QStringLiteral("file")), QStringLiteral("/dev/zero"));
    EXPECT_EQ(root->nodeAt(1)->getString(QStringLiteral("v")), QStringLiteral("$(HOME)"));
}

// A failed parse of a small file returns false and logs. The earlier root object stays in place
// with its two rows (Good, A), and the tree page stays shown.
TEST_F(XmlPreview, MalformedSmallFileFailsAndKeepsTheTreeItShowed)
{
    ASSERT_TRUE(preview->open_file(QFileInfo(writeFile("good.xml", "<Good><A/></Good>"))));
    const XNode *before = tree().rootNode();
    kit::LogCapture log;
    const QString bad = writeFile("bad.xml", "<R><a x=></R>");
    EXPECT_FALSE(preview->open_file(QFileInfo(bad)));
    EXPECT_TRUE(log.contains(QStringLiteral("PreviewXml::Impl::load_xml, problems with <<<")));
    EXPECT_EQ(tree().rootNode(), before);
    EXPECT_EQ(tree().getRows(), 2);
    EXPECT_TRUE(treeShown());
}

// At exactly AT_ONCE bytes the tree is complete when open_file returns. One byte more makes
// open_file return as soon as the parse starts, showing the progress page while the old tree
// remains. After settle, the new tree replaces it and the bar reads 100.
TEST_F(XmlPreview, ThreeMillionBytesParseAtOnceOneMoreInTheBackground)
{
    int children = 0;
    const QString atOnce = writeFile("at-once.xml", documentOfSize(AT_ONCE, "Once", false, &children));
    ASSERT_EQ(QFileInfo(atOnce).size(), AT_ONCE);
    ASSERT_TRUE(preview->open_file(QFileInfo(atOnce)));
    EXPECT_EQ(rootType(), QStringLiteral("Once")) << "shown before open_file returned";
    EXPECT_EQ(tree().getRows(), children + 1);

    const QString big = writeFile("big.xml", documentOfSize(AT_ONCE + 1, "Big", false, &children));
    ASSERT_TRUE(preview->open_file(QFileInfo(big))) << "true: the parse has started";
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(progressText(), QStringLiteral("parsing XML"));
    EXPECT_EQ(rootType(), QStringLiteral("Once")) << "the old tree stays until the new one is there";
    settle();
    EXPECT_TRUE(treeShown());
    EXPECT_EQ(rootType(), QStringLiteral("Big"));
    EXPECT_EQ(tree().getRows(), children + 1);
    EXPECT_EQ(child<qel::XProgressBar>("progress_bar_xml")->get_the_value(), 100);
}

TEST_F(XmlPreview, CancelButtonAndCancelLoadingLeaveTheProgressPage)
{
    // Four times the at-once size keeps the parse running long enough for the cancel to arrive
    // while it is still working.
    const QString big = writeFile("big.xml", documentOfSize(4 * AT_ONCE, "Big", false));
    for (int way = 0; way < 2; ++way) {
        kit::LogCapture log;
        ASSERT_TRUE(preview->open_file(QFileInfo(big)));
        // Round 0 uses the progress page's button, and round 1 calls cancel_loading directly.
        if (way == 0)
            child<qel::XButton>("cancel_xml")->click();
        else
            preview->cancel_loading();
        settle();
        EXPECT_TRUE(progressShown()) << way;
        EXPECT_EQ(progressText(), QStringLiteral("Cancelled")) << way;
        // A cancelled parse stays on the progress page with "Cancelled" and shows no tree. It is
        // logged as a cancel, not as a parse problem.
        EXPECT_EQ(tree().rootNode(), nullptr) << way;
        EXPECT_TRUE(log.hasText(QStringLiteral("Cancelled"))) << way;
        EXPECT_FALSE(log.contains(QStringLiteral("problems with"))) << way;
    }
}

// The parse has started, so open_file returns true even though the file is broken. The error later
// replaces "parsing XML" on the progress page, with the same log line a small file produces.
TEST_F(XmlPreview, MalformedLargeFileSaysSoOnTheProgressPage)
{
    const QString bad = writeFile("bad.xml", documentOfSize(AT_ONCE + 10, "Bad", true));
    kit::LogCapture log;
    ASSERT_TRUE(preview->open_file(QFileInfo(bad)));
    settle();
    EXPECT_TRUE(progressShown());
    EXPECT_NE(progressText(), QStringLiteral("parsing XML"));
    EXPECT_TRUE(log.contains(QStringLiteral("PreviewXml::Impl::load_xml, problems with <<<")));
}

// listener_root fires once for each root the tree takes, so `shown` lists every tree that was
// actually shown.
TEST_F(XmlPreview, OnlyTheNewestOfTwoOpenedFilesIsShown)
{
    std::vector<QString> shown;
    tree().listener_root += [&shown](XNode *root) { shown.push_back(root->getType()); };
    const QString a = writeFile("a.xml", documentOfSize(2 * AT_ONCE, "First", false));
    const QString b = writeFile("b.xml", documentOfSize(AT_ONCE + 1, "Second", false));
    // Two background parses overlap. Only the second file's root reaches the tree; the first one's
    // result is dropped.
    ASSERT_TRUE(preview->open_file(QFileInfo(a)));
    ASSERT_TRUE(preview->open_file(QFileInfo(b)));
    settle();
    EXPECT_EQ(shown, std::vector<QString>{"Second"});
    EXPECT_TRUE(treeShown());

    // A small file opened while a large one is parsed wins as well.
    shown.clear();
    // The large file goes to the background, and the small file that follows parses at once. The
    // large parse's later result must not replace the small file's tree.
    ASSERT_TRUE(preview->open_file(QFileInfo(a)));
    ASSERT_TRUE(preview->open_file(QFileInfo(writeFile("c.xml", "<Third/>"))));
    settle();
    EXPECT_EQ(shown, std::vector<QString>{"Third"});
    EXPECT_TRUE(treeShown());
}

TEST_F(XmlPreview, DestroyedWhileParsing)
{
    const QString big = writeFile("big.xml", documentOfSize(4 * AT_ONCE, "Big", false));
    // The preview is destroyed while the worker still parses. settle then runs whatever the worker
    // posted, with no preview left to receive it.
    ASSERT_TRUE(preview->open_file(QFileInfo(big)));
    preview.reset();
    settle();
    // Nothing is left to hand the result to; the leak checker sees it freed.
}

TEST_F(XmlPreview, BadInputNeitherCrashesNorHangs)
{
    // A byte-order mark followed by the text's UTF-16 code units, two bytes each. The preview
    // refuses this file.
    QByteArray utf16("\xff\xfe", 2);
    const QString text = QStringLiteral("<R><A/></R>");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray deep;
    // 5000 nested elements that are never closed. The preview refuses this file.
    for (int i = 0; i < 5000; ++i)
        deep += "<d>";
    // 100000 empty siblings under one root: 100001 rows, still small enough to be parsed at once.
    QByteArray siblings = "<R>";
    for (int i = 0; i < 100000; ++i)
        siblings += "<s/>";
    siblings += "</R>";
    // In turn: each refused file (the UTF-16 one too) keeps the tree shown
    // before it.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool opens;
        int rows;
    } rows[] = {
        {"siblings.xml", siblings, true, 100001},
        {"binary.xml", QByteArray("\x00\x01\x02\xff\xfe<\x00>", 8), false, 100001},
        {"utf16.xml", utf16, false, 100001},
        {"deep.xml", deep, false, 100001},
        {"empty.xml", QByteArray(), false, 100001},
    };
    // Only the first row opens. Each later file is refused, and the 100001 rows of the siblings
    // tree must still be shown after each refusal.
    for (const auto &row : rows) {
        EXPECT_EQ(preview->open_file(QFileInfo(writeFile(QString::fromLatin1(row.name), row.bytes))), row.opens)
            << row.name;
        EXPECT_EQ(tree().getRows(), row.rows) << row.name;
    }
    ASSERT_TRUE(preview->open_file(QFileInfo(path("siblings.xml"))));
    EXPECT_EQ(tree().getRows(), 100001);

    const QByteArray fifo = QFile::encodeName(path("pipe.xml"));
    // The FIFO's reader end has no writer, so opening it for reading could block.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    {
        // A FIFO is refused without a wait for a writer: the thread does not
        // sleep (a loaded machine delays it, it does not put it to sleep). A
        // writer comes after a minute, so a reader that waits for one ends
        // then instead of hanging.
        kit::Later writer(60000, [fifo] {
            // Non-blocking write-only open; it only ends a reader that is waiting, so the test
            // cannot hang for good.
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
        // Measures how long this thread is blocked during open_file. The check runs only where the
        // kernel's schedstat counter is present.
        const kit::ThreadBlockedTime blocked;
        EXPECT_FALSE(preview->open_file(QFileInfo(path("pipe.xml"))));
        if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
            EXPECT_LT(blocked.ms(), 1000.0);
    }
    EXPECT_EQ(tree().getRows(), 100001) << "the last tree stays";
}

} // namespace
