/*
 * Tests how ContextPreviews picks, for a selected file, the preview page shown inside an
 * XContainerPreviews, and the ordered list of candidate previews it can switch between.
 * select_file sets the chosen page, the candidate list and current_index; cycle_previews and
 * set_preview then move between candidates of that same file. The tests rely on shared process
 * state: the global gConfig, the modifier held by XTools, and the process-wide current preview.
 * Spy and recording previews show the order of cancel and open calls when previews refuse a file
 * or when the configured look is applied.
 */
#include "PreviewFixture.h"

#include "config/WinSorvikConfig.h"
#include "preview/AbstractPreviewDir.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/LogMessage.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using previewtest::ChooserTest;
using previewtest::SpyPreview;
using sorvik::ContextPreviews;
using sorvik::gConfig;

namespace {

// Each file covers one case: a lower- and an upper-case registered extension, extensionless text,
// extensionless bytes with controls and a NUL, binary, a one-letter name, an empty file, a real
// PNG and a folder.
class Chooser : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        writeFile("a.txt", "plain text\n");
        writeFile("a.xml", "<?xml version=\"1.0\"?><a/>\n");
        writeFile("A.XML", "<?xml version=\"1.0\"?><b/>\n");
        writeFile("README", "Read me first.\nSecond line.\n");
        // The explicit length of 13 keeps the bytes after the embedded NUL, which a plain C-string
        // constructor would cut off.
        writeFile("README2", QByteArray("head\x01\x02\x03\x00tail", 13));
        writeFile("data.bin", QByteArray("\x00\x01\x02\xff\xfe\x00\x10\x80", 8));
        writeFile("x", "one letter\n");
        writeFile("empty", QByteArray());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path("photo.png")));
        ASSERT_TRUE(QDir(path()).mkdir("sub"));
    }
};

TEST_F(Chooser, PicksThePreviewAndTheCandidatesOfEachFile)
{
    gConfig.fontSizeHexView = 19;
    // Files without a registered extension go through the hex preview first
    // and leave it at the configured hex font size.
    const struct
    {
        const char *name;
        const char *chosen;
        QStringList candidates;
        // The position of the chosen type in candidates, e.g. README2 shows PreviewHex at 0, while
        // README shows PreviewAscii at 1.
        int index;
        int hexFontSize;
    } rows[] = {
        {"a.txt", "PreviewAscii", {"PreviewHex", "PreviewAscii"}, 1, 10},
        {"a.xml", "PreviewXml", {"PreviewHex", "PreviewXml", "PreviewAscii"}, 1, 10},
        {"A.XML", "PreviewXml", {"PreviewHex", "PreviewXml", "PreviewAscii"}, 1, 10},
        {"photo.png", "PreviewImage", {"PreviewHex", "PreviewImage"}, 1, 10},
        {"README", "PreviewAscii", {"PreviewHex", "PreviewAscii"}, 1, 19},
        {"README2", "PreviewHex", {"PreviewHex", "PreviewAscii"}, 0, 19},
        {"data.bin", "PreviewHex", {"PreviewHex", "PreviewXml", "PreviewAscii"}, 0, 19},
        {"x", "PreviewAscii", {"PreviewHex", "PreviewAscii"}, 1, 19},
        {"empty", "PreviewHex", {"PreviewHex", "PreviewAscii"}, 0, 19},
    };
    for (const auto &row : rows) {
        qel::PreviewHex *hex = container->defaultPreview();
        // Resetting to 10 before every row means a 19 seen afterwards can only come from this
        // row's own selection.
        hex->set_font_size(10);
        chooser->select_file(file(QString::fromLatin1(row.name)));
        EXPECT_EQ(shownType(), row.chosen) << row.name;
        EXPECT_EQ(candidateTypes(), row.candidates) << row.name;
        EXPECT_EQ(chooser->current_index(), row.index) << row.name;
        ASSERT_NE(ContextPreviews::currentPreview(), nullptr);
        EXPECT_EQ(ContextPreviews::currentPreview()->type(), row.chosen) << row.name;
        EXPECT_EQ(chooser->current_file(), file(QString::fromLatin1(row.name)));
        EXPECT_EQ(hex->font_size(), row.hexFontSize) << row.name;
    }
}

// The order matters: the null before any selection is also logged at debug level, and after
// window.reset() destroys the container the chooser must not hand out its former text preview.
TEST_F(Chooser, CurrentPreviewIsNullBeforeAnySelectionAndAfterItsContainerIsGone)
{
    kit::LogCapture log;
    EXPECT_EQ(ContextPreviews::currentPreview(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "ContextPreviews::currentPreview - NULLPTR"));
    chooser->select_file(file("a.txt"));
    EXPECT_EQ(ContextPreviews::currentPreview(), container->firstTextPreview());
    window.reset();
    EXPECT_EQ(ContextPreviews::currentPreview(), nullptr);
}

// a.xml is selected first so that its index 1 is in place; a folder empties the candidates but
// leaves that index. Cycling and set_preview then each log one line and change nothing.
TEST_F(Chooser, AFolderShowsTheFolderPreviewAndCannotBeCycled)
{
    chooser->select_file(file("a.xml"));
    chooser->select_file(file("sub"));
    EXPECT_EQ(shownType(), "PreviewDir");
    EXPECT_TRUE(chooser->candidates().empty());
    EXPECT_EQ(chooser->current_index(), 1);
    EXPECT_EQ(container->previewDirectory()->file_info(), file("sub"));

    kit::LogCapture log;
    chooser->cycle_previews();
    chooser->set_preview(QStringLiteral("PreviewHex"));
    EXPECT_EQ(shownType(), "PreviewDir");
    EXPECT_EQ(chooser->current_index(), 1);
    EXPECT_EQ(log.count("cycle_previews, ["), 1);
    EXPECT_EQ(log.count("set_preview, ["), 1);
}

// Trace: a.xml has candidates Hex, Xml, Ascii and starts at 1. Cycling goes to 2 (Ascii), wraps to
// 0 (Hex), then 1 (Xml) and 2 (Ascii), so the index ends at 2.
TEST_F(Chooser, CyclingWrapsAndChoosingByTypeKeepsTheIndex)
{
    chooser->select_file(file("a.xml"));
    const QStringList expected = {"PreviewAscii", "PreviewHex", "PreviewXml", "PreviewAscii"};
    for (const QString &type : expected) {
        chooser->cycle_previews();
        EXPECT_EQ(shownType(), type);
    }
    EXPECT_EQ(chooser->current_index(), 2);
    // Cycling leaves the process's current preview alone.
    EXPECT_EQ(ContextPreviews::currentPreview()->type(), "PreviewXml");

    // A direct choice shows the page but keeps index 2. A type that is not a candidate, or is
    // unknown, is ignored.
    chooser->set_preview(QStringLiteral("PreviewHex"));
    EXPECT_EQ(shownType(), "PreviewHex");
    EXPECT_EQ(chooser->current_index(), 2);
    chooser->set_preview(QStringLiteral("PreviewImage")); // no candidate for XML files
    chooser->set_preview(QStringLiteral("Nothing"));
    EXPECT_EQ(shownType(), "PreviewHex");
}

// Shift stays set across selections. With it, a file that would show hex or XML shows text, while
// current_index keeps the position of the usual choice: 0 for data.bin and 1 for A.XML.
TEST_F(Chooser, ShiftOpensAsTextAndControlLeavesThePageAlone)
{
    chooser->select_file(file("a.xml"));
    qel::XTools::set_modifier(Qt::ShiftModifier);
    chooser->select_file(file("data.bin"));
    EXPECT_EQ(shownType(), "PreviewAscii");
    EXPECT_EQ(chooser->current_index(), 0);
    EXPECT_EQ(ContextPreviews::currentPreview()->type(), "PreviewAscii");
    chooser->select_file(file("A.XML"));
    EXPECT_EQ(shownType(), "PreviewAscii");
    EXPECT_EQ(chooser->current_index(), 1);
    chooser->select_file(file("photo.png")); // no hex, no XML: as chosen
    EXPECT_EQ(shownType(), "PreviewImage");

    // A file the drag refuses, so that no drag loop runs.
    qel::XTools::set_modifier(Qt::ControlModifier);
    // Control on a missing file leaves page and current file as they were, and clears the modifier
    // back to 0.
    kit::LogCapture log;
    chooser->select_file(file("gone.txt"));
    EXPECT_EQ(shownType(), "PreviewImage");
    EXPECT_EQ(chooser->current_file(), file("photo.png"));
    EXPECT_EQ(qel::XTools::modifier(), 0u);
    EXPECT_EQ(log.count("ContextPreviews::select_file, fi '"), 1);
}

// The file is gone, so both the cycle and the direct choice fail with one 404 error each; page and
// index stay those of the earlier selection.
TEST_F(Chooser, AFileDeletedAfterSelectionOpensNothing)
{
    chooser->select_file(file("a.xml"));
    ASSERT_TRUE(QFile::remove(path("a.xml")));
    kit::LogCapture log;
    chooser->cycle_previews();
    chooser->set_preview(QStringLiteral("PreviewAscii"));
    EXPECT_EQ(shownType(), "PreviewXml");
    EXPECT_EQ(chooser->current_index(), 1);
    const QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    EXPECT_EQ(errors.filter("cycle_previews").filter("404").size(), 1) << errors.join('\n').toStdString();
    EXPECT_EQ(errors.filter("set_preview").filter("404").size(), 1);
}

// Both spies refuse every open. Trace: select opens first (1). Cycling tries second (1) and first
// again (2), logs two problems, and stops back at index 0 instead of looping.
TEST(ChooserSpies, WhenEveryCandidateRefusesCyclingMakesOnePass)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/f.zzz";
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("abc");
    out.close();

    QWidget owner;
    sorvik::XContainerPreviews container;
    auto *first = new SpyPreview("SpyOne", {"zzz"}, false);
    auto *second = new SpyPreview("SpyTwo", {"zzz", "yyy"}, false);
    container.add_preview(first, true, true);
    container.add_preview(second, true, true);
    ContextPreviews chooser(QStringLiteral("CONTEXT-SPY"));
    chooser.ini(&owner, &container);

    chooser.select_file(QFileInfo(name));
    EXPECT_EQ(container.currentWidget(), first->widget_preview());
    EXPECT_EQ(chooser.current_index(), 0);
    EXPECT_EQ(first->opens, 1);

    kit::LogCapture log;
    chooser.cycle_previews();
    EXPECT_EQ(first->opens, 2);
    EXPECT_EQ(second->opens, 1);
    EXPECT_EQ(chooser.current_index(), 0);
    EXPECT_EQ(container.currentWidget(), first->widget_preview());
    EXPECT_EQ(log.count("ContextPreviews::cycle_previews - PROBLEMS LOADING file"), 2);

    // A preview that refuses on request hands over to cycling.
    log.clear();
    // The request opens second once, and the cycling it falls into opens second again (3) and
    // first again (3). That is six opens in total, one cancel before each.
    chooser.set_preview(QStringLiteral("SpyTwo"));
    EXPECT_EQ(second->opens, 3);
    EXPECT_EQ(first->opens, 3);
    EXPECT_EQ(log.count("ContextPreviews::set_preview - PROBLEMS LOADING file"), 1);
    // The stop request reaches the preview on the current page before each open.
    EXPECT_EQ(first->cancels + second->cancels, 6);
}

} // namespace

namespace {

// The text preview as the chooser configures it, seen at the moment it opens.
class RecordingText : public qel::PreviewAscii
{
public:
    // A snapshot of the look the preview had at the moment open_file was called.
    struct Seen
    {
        int pixelSize = 0;
        bool ruler = false;
        bool autoWrap = false;
        int lineInfo = -1;
        int cancelsBefore = 0;
    };
    // The values are captured before the base open runs, so they show what the chooser set
    // beforehand, not what opening changes.
    bool open_file(const QFileInfo &file) override
    {
        seen = {get_font().pixelSize(), is_ruler(), is_auto_wrap(), int(get_line_info_pos()), cancels};
        return qel::PreviewAscii::open_file(file);
    }
    // Counts the stop requests, so that cancelsBefore can show a cancel reached the preview before
    // each open.
    void cancel_loading() override
    {
        ++cancels;
        qel::PreviewAscii::cancel_loading();
    }
    Seen seen;
    int cancels = 0;
};

TEST(ChooserLook, TheConfiguredLookReachesTheTextPreviewBeforeItOpens)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/look.txt";
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("line one\nline two\n");
    out.close();

    QWidget owner;
    sorvik::XContainerPreviews container;
    auto *text = new RecordingText;
    container.add_preview(text, true, true);
    ContextPreviews chooser(QStringLiteral("CONTEXT-LOOK"));
    chooser.ini(&owner, &container);

    // Stored values outside what the viewers take are held to their ranges.
    const struct
    {
        std::uint32_t fontSize;
        bool ruler;
        bool autoWrap;
        int liPos;
        int pixelSize;
        int lineInfo;
    } rows[] = {
        {12, true, false, 1, 12, 1},
        {20, false, true, 2, 20, 2},
        {16, true, true, 0, 16, 0},
        {200, false, false, 7, 64, 1},
    };
    // Each select_file sends exactly one cancel before its open, so the expected count is the
    // row's number, 1 to 4.
    int cancels = 0;
    for (const auto &row : rows) {
        gConfig.fontSize = row.fontSize;
        gConfig.flagRuler = row.ruler;
        gConfig.flagAutoWrap = row.autoWrap;
        gConfig.li_pos = row.liPos;
        chooser.select_file(QFileInfo(name));
        EXPECT_EQ(text->seen.pixelSize, row.pixelSize) << row.fontSize;
        EXPECT_EQ(text->seen.ruler, row.ruler) << row.fontSize;
        EXPECT_EQ(text->seen.autoWrap, row.autoWrap) << row.fontSize;
        EXPECT_EQ(text->seen.lineInfo, row.lineInfo) << row.fontSize;
        // The preview on the current page was told to stop before the open.
        EXPECT_EQ(text->seen.cancelsBefore, ++cancels) << row.fontSize;
    }
    // gConfig is global to the process; restoring the defaults keeps these font, ruler, wrap and
    // line-info values out of later tests.
    gConfig = sorvik::WinSorvikConfig();
}

} // namespace
