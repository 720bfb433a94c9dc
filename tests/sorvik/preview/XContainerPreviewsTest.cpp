/*
 * Tests XContainerPreviews filled with the standard previews: lookup by file extension, the order
 * of the previews and which ones serve as default and as first text preview, and the page each
 * preview gets. It also covers the folder preview, made on first request and kept out of the
 * preview list, the settings node of each preview type, and a listener that replaces the earlier
 * one. Misuse, such as a null widget or a second addStandardPreviews, must log and change nothing.
 */
#include "preview/LimitedPreviewContainer.h"
#include "preview/PreviewDir.h"
#include "preview/PreviewDirSimple.h"
#include "preview/XContainerPreviews.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/PreviewXml.h"

#include <gtest/gtest.h>

#include <memory>

using sorvik::XContainerPreviews;

namespace {

QStringList types(const std::vector<qel::Preview *> &previews)
{
    QStringList out;
    for (const qel::Preview *p : previews)
        out << p->type();
    return out;
}

// A missing preview reads as "null", so failed lookups can be compared as text.
QString typeOf(const qel::Preview *p) { return p ? p->type() : QStringLiteral("null"); }

class Container : public ::testing::Test
{
protected:
    void SetUp() override { container.addStandardPreviews(); }
    XContainerPreviews container;
};

TEST_F(Container, LooksUpPreviewsByExtension)
{
    // Lookup ignores case ("XML" and "xml"), and "*" maps to the hex preview. The empty and
    // unknown extensions find nothing.
    const struct
    {
        const char *extension;
        const char *type;
    } rows[] = {
        {"", "null"}, {"XML", "PreviewXml"}, {"xml", "PreviewXml"}, {"cpp", "PreviewAscii"}, {"md", "PreviewAscii"},
        {"TXT", "PreviewAscii"}, {"*", "PreviewHex"}, {"png", "PreviewImage"}, {"zzz", "null"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(typeOf(container.previewByExtension(QString::fromLatin1(row.extension))), row.type) << row.extension;
}

TEST_F(Container, HoldsFourPreviewsInTheOrderTheyWereAdded)
{
    const std::vector<qel::Preview *> previews = container.previews();
    EXPECT_EQ(types(previews), QStringList({"PreviewHex", "PreviewXml", "PreviewAscii", "PreviewImage"}));
    // The text preview alone is registered under dozens of keys.
    EXPECT_GT(qel::PreviewAscii::get_text_file_extensions().size(), 60u);
    ASSERT_EQ(previews.size(), 4u);
    // The default is the first preview added (hex), and the first text preview is the third
    // (ascii).
    EXPECT_EQ(container.defaultPreview(), previews[0]);
    EXPECT_EQ(container.firstTextPreview(), previews[2]);
    EXPECT_EQ(container.countChildren(), 4);
    // Each preview's widget is one page of the container and maps back to that preview.
    for (qel::Preview *p : previews)
        EXPECT_EQ(container.previewByWidget(p->widget_preview()), p) << p->type().toStdString();
    // The first page added is the one shown.
    EXPECT_EQ(container.currentWidget(), previews[0]->widget_preview());
    EXPECT_EQ(container.objectName(), "ContainerPreviews");
}

TEST_F(Container, MisuseIsLoggedAndChangesNothing)
{
    kit::LogCapture log;
    // A null widget returns null and logs once.
    EXPECT_EQ(container.previewByWidget(nullptr), nullptr);
    EXPECT_EQ(log.countText("XContainerFilePreviews::previewByWidget, widget == nullptr"), 1);

    const std::vector<qel::Preview *> before = container.previews();
    // A second addStandardPreviews logs an error and adds no preview or page.
    container.addStandardPreviews();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XContainerPreviews::addStandardPreviews, already called"));
    EXPECT_EQ(container.previews(), before);
    EXPECT_EQ(container.countChildren(), 4);

    // An empty container has no current page to cancel.
    XContainerPreviews empty;
    log.clear();
    // On an empty container, cancelCurrent looks up a null current page and logs the same message.
    empty.cancelCurrent();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XContainerFilePreviews::previewByWidget, widget == nullptr"));
    EXPECT_EQ(empty.defaultPreview(), nullptr);
    EXPECT_EQ(empty.firstTextPreview(), nullptr);
    EXPECT_TRUE(empty.previews().empty());
}

TEST_F(Container, MakesTheFolderPreviewOnceAndKeepsItOutOfTheMap)
{
    // The first call makes a PreviewDir and adds a fifth page. Later calls return the same object,
    // while previewByWidget and previews() still leave it out.
    sorvik::AbstractPreviewDir *dir = container.previewDirectory();
    ASSERT_NE(dir, nullptr);
    EXPECT_NE(dynamic_cast<sorvik::PreviewDir *>(dir), nullptr);
    EXPECT_EQ(dir->get_category(), 0x20u);
    EXPECT_EQ(container.previewDirectory(), dir);
    EXPECT_EQ(container.countChildren(), 5);
    EXPECT_TRUE(container.containsWidget(dir->widget_preview()));
    EXPECT_EQ(container.previewByWidget(dir->widget_preview()), nullptr);
    EXPECT_EQ(container.previews().size(), 4u);

    sorvik::LimitedPreviewContainer limited;
    // The text extensions are set before addStandardPreviews, and the PreviewDirSimple it makes
    // carries the same list.
    limited.set_text_file_extensions({QStringLiteral("log"), QStringLiteral("txt")});
    limited.addStandardPreviews();
    auto *simple = dynamic_cast<sorvik::PreviewDirSimple *>(limited.previewDirectory());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->text_file_extensions(), limited.text_file_extensions());
    EXPECT_EQ(simple->name(), "simpleDirViewer");
    EXPECT_EQ(simple->toString(), "simpleDirViewer: can handle directories");
}

TEST_F(Container, EachPreviewKeepsItsSettingsInANodeOfItsType)
{
    qel::XNode previews;
    previews.setType(QStringLiteral("Previews"));
    // from_node gives the node one child per preview type, the folder preview included: 5 in all.
    container.from_node(&previews);
    for (const char *type : {"PreviewHex", "PreviewXml", "PreviewAscii", "PreviewImage", "PreviewDir"})
        EXPECT_EQ(previews.children_by_Type(QString::fromLatin1(type)).size(), 1) << type;
    EXPECT_EQ(previews.countChildren(), 5);
    // to_node adds no second child for any type.
    container.to_node();
    EXPECT_EQ(previews.countChildren(), 5);

    // Saved before any folder was shown: the folder preview is made then.
    XContainerPreviews fresh;
    fresh.addStandardPreviews();
    fresh.to_node();
    // The 5 pages are the 4 previews plus the folder preview that to_node made.
    EXPECT_EQ(fresh.countChildren(), 5);

    sorvik::LimitedPreviewContainer limited;
    limited.addStandardPreviews();
    qel::XNode inner;
    // The limited container stores its folder preview under the PreviewDirSimple type.
    limited.from_node(&inner);
    EXPECT_EQ(inner.children_by_Type(QStringLiteral("PreviewDirSimple")).size(), 1);
}

TEST_F(Container, APreviewListenerReplacesTheEarlierOne)
{
    int earlier = 0;
    std::vector<const qel::Preview *> told;
    container.setPreviewListener([&](const qel::Preview *) { ++earlier; });
    // The second listener replaces the first, so the double-click of each preview, fired in list
    // order, reaches only the second.
    container.setPreviewListener([&](const qel::Preview *p) { told.push_back(p); });
    for (qel::Preview *p : container.previews())
        p->listener_double_click.fire(p);
    EXPECT_EQ(earlier, 0);
    const std::vector<qel::Preview *> previews = container.previews();
    EXPECT_EQ(told, std::vector<const qel::Preview *>(previews.begin(), previews.end()));
}

} // namespace
