/*
 * Tests the Preview base class through TestPreview, a subclass that fills in only the required
 * overrides and can fire the double-click listener on demand. Each test builds its own
 * TestPreview, so no state is shared between tests. The base's own logic is what gets exercised:
 * matching files by their last suffix, the comma-ended extension text, the category bit queries,
 * debug logging captured by LogCapture, listener firing order, and the fallback versions of the
 * optional operations, which log and report failure.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XMemFile.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XTools.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using qel::Preview;

namespace {

// The least a preview must give; everything optional stays the base's.
class TestPreview : public Preview
{
public:
    // Each extension goes into the base's fileExtensions set, which can_handle_file and
    // file_extentions_as_string read. An empty list leaves the set empty.
    TestPreview(std::uint32_t category, std::initializer_list<const char *> extensions) : category(category)
    {
        for (const char *e : extensions)
            fileExtensions.insert(QString::fromLatin1(e));
    }
    // Returns null until ini has run, so the base's is_visible sees no widget before that.
    QWidget *widget_preview() override { return widget; }
    std::uint32_t get_category() const override { return category; }
    // The widget has no parent; TestPreview owns it and deletes it in its destructor.
    void ini() override { widget = new QWidget(); }
    // Always succeeds and remembers the file, so file_info and the base's is_file can compare
    // against it afterwards.
    bool open_file(const QFileInfo &file) override
    {
        shown = file;
        return true;
    }
    QFileInfo file_info() const override { return shown; }
    QString type() const override { return QStringLiteral("PreviewTest"); }
    QString name() const override { return QStringLiteral("Test"); }
    QString author() const override { return AUTHOR_FRAMEWORK; }
    QString toString() const override { return name(); }
    // Fires the base's listener with this preview, as a real preview does on a double-click.
    void doubleClick() { listener_double_click.fire(this); }

    // Before ini the widget is still null, and deleting null does nothing.
    ~TestPreview() override { delete widget; }

    std::uint32_t category;
    QWidget *widget = nullptr;
    QFileInfo shown;
};

// Only the lower-cased last suffix of the file name counts. "Photo.JPG" gives "jpg".
// "archive.tar.gz" gives "gz", not "tar.gz". "README" and "dir.jpg/plain" both give an empty
// suffix, because a dot in the directory part is ignored. The empty suffix is matched only by the
// entry "".
TEST(Preview, HandlesFilesByTheirLowerCaseLastSuffix)
{
    const TestPreview jpg(Preview::CATEGORY_IMAGE, {"jpg", "gz"});
    const TestPreview blank(Preview::CATEGORY_TEXT, {""});
    const struct
    {
        const char *file;
        bool byJpg;
        bool byBlank;
    } rows[] = {
        {"/tmp/Photo.JPG", true, false},
        {"archive.tar.gz", true, false},
        {"README", false, true},
        {"notes.txt", false, false},
        {"dir.jpg/plain", false, true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(jpg.can_handle_file(QFileInfo(row.file)), row.byJpg) << row.file;
        EXPECT_EQ(blank.can_handle_file(QFileInfo(row.file)), row.byBlank) << row.file;
    }
}

// Each extension is followed by a comma, and an empty set gives "". The set keeps no fixed order,
// so two entries may come out either way round.
TEST(Preview, ExtensionText)
{
    EXPECT_EQ(TestPreview(0, {}).file_extentions_as_string(), "");
    EXPECT_EQ(TestPreview(0, {"xml"}).file_extentions_as_string(), "xml,");
    const TestPreview two(0, {"png", "jpg"});
    const QString text = two.file_extentions_as_string();
    EXPECT_TRUE(text == "png,jpg," || text == "jpg,png,") << text.toStdString();
    EXPECT_EQ(two.get_file_extensions().size(), 2u);
}

// The rows read each query as one bit of the category. 2 is hex, adding 4 makes it text, and
// adding 8 makes it xml (6 = 2|4, 14 = 2|4|8). 16 is image, 32 is dir, and 0x10000 is
// user-defined. Category 0 sets none of them.
TEST(Preview, CategoryBits)
{
    const struct
    {
        std::uint32_t category;
        bool hex, text, xml, image, dir, user;
    } rows[] = {
        {2, true, false, false, false, false, false},
        {6, true, true, false, false, false, false},
        {14, true, true, true, false, false, false},
        {16, false, false, false, true, false, false},
        {32, false, false, false, false, true, false},
        {0x10000, false, false, false, false, false, true},
        {0, false, false, false, false, false, false},
    };
    for (const auto &r : rows) {
        const TestPreview p(r.category, {});
        EXPECT_EQ(p.is_hex(), r.hex) << r.category;
        EXPECT_EQ(p.is_text(), r.text) << r.category;
        EXPECT_EQ(p.is_xml(), r.xml) << r.category;
        EXPECT_EQ(p.is_image(), r.image) << r.category;
        EXPECT_EQ(p.is_dir(), r.dir) << r.category;
        EXPECT_EQ(p.is_user_defined(), r.user) << r.category;
    }
}

TEST(Preview, DebugFlagLogsOnlyWhenSwitchedOn)
{
    kit::LogCapture log;
    {
        TestPreview p(2, {});
        p.set_debug(false);
        EXPECT_FALSE(p.is_debug());
        p.set_debug(true);
        EXPECT_TRUE(p.is_debug());
        p.set_debug(false);
    }
    // Of the three calls, only the one that switches debug on writes a line. It is named with
    // type(), here "PreviewTest".
    EXPECT_EQ(log.count("PreviewTest::set_debug, true"), 1);
    EXPECT_EQ(log.count("::set_debug"), 1);
    // With debug off, the destructor writes nothing. The second block shows that it writes a DEBUG
    // line once debug is on.
    EXPECT_EQ(log.count("Preview::~Preview"), 0);
    {
        TestPreview p(2, {});
        p.set_debug(true);
    }
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Preview::~Preview"));
}

// Calls happen in the order the callbacks were added, each exactly once. Every callback receives
// the preview that fired.
TEST(Preview, DoubleClickCallbacksRunOnceEachInIdOrder)
{
    TestPreview p(4, {});
    p.doubleClick(); // no callbacks: nothing happens
    std::vector<int> calls;
    const Preview *seen = nullptr;
    p.listener_double_click += [&](const Preview *from) {
        calls.push_back(1);
        seen = from;
    };
    p.listener_double_click += [&](const Preview *) { calls.push_back(2); };
    p.listener_double_click += [&](const Preview *) { calls.push_back(3); };
    p.doubleClick();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(seen, &p);
}

TEST(Preview, BaseBehaviourOfTheOptionalOperations)
{
    kit::LogCapture log;
    TestPreview p(4, {"txt"});
    // The base versions of the optional operations only log or return defaults. set_mem_file
    // returns false, and get_font gives the 14-pixel mono font.
    EXPECT_FALSE(p.is_visible()); // no widget yet
    EXPECT_FALSE(p.set_mem_file(qel::XMemFile(QStringLiteral("abc"))));
    p.set_background_color(Qt::red);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Preview::set_mem_file - overwrite me or don't call me !"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Preview::set_background_color, overwrite me!"));
    EXPECT_EQ(p.get_font(), qel::XTools::getMonoFont(14));

    // After ini the widget exists but is hidden, so is_visible stays false until show is called.
    p.ini();
    EXPECT_FALSE(p.is_visible());
    p.widget->show();
    EXPECT_TRUE(p.is_visible());
    const QFileInfo file(QStringLiteral("/tmp/a.txt"));
    // is_file compares against file_info(), which is empty until open_file records a file.
    EXPECT_FALSE(p.is_file(file));
    EXPECT_TRUE(p.open_file(file));
    EXPECT_TRUE(p.is_file(file));
    EXPECT_EQ(p.author(), Preview::AUTHOR_FRAMEWORK);
}

} // namespace
