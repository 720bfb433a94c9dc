/*
 * Tests how XMemFile keeps an XMimeType next to its bytes. Loading a file sets the type from the
 * file name, while a later content change empties the type but keeps its url. Copies, moves and
 * assignment carry the type along, and a copy shares the counted memory block of its source.
 */
#include "qel/XMemFile.h"

#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <QByteArray>

#include <functional>

#include <gtest/gtest.h>

namespace {

class XMemFileMime : public kit::TempDirTest
{
};

TEST_F(XMemFileMime, LoadingSetsTheTypeAndNewContentEmptiesIt)
{
    const QString picture = writeFile(QStringLiteral("Picture.PNG"), QByteArray("0123456789abcdef"));
    qel::XMemFile file;
    EXPECT_FALSE(file.hasMimeType());
    ASSERT_TRUE(file.loadFromFile(picture, 0));
    // The type is taken from the .PNG extension despite the capitals, and its text ends with the
    // file's path in braces.
    EXPECT_EQ(file.getMimeType().toString(), QStringLiteral("image/png {%1}").arg(picture));
    EXPECT_TRUE(file.hasMimeType());

    const QString text = writeFile(QStringLiteral("Отчёт.txt"), QByteArray("0123456789abcdef"));
    // A partial load of 10 bytes keeps the earlier png type, though this file name ends in .txt.
    ASSERT_TRUE(file.loadFromFile(text, 10));
    EXPECT_EQ(file.size(), 10u);
    EXPECT_TRUE(file.getMimeType().isSubType_png()) << "a partial load keeps the type";

    kit::LogCapture log;
    const QString missing = path(QStringLiteral("gone.html"));
    EXPECT_FALSE(file.loadFromFile(missing, 0));
    // A failed load still replaces the type, which is taken from the name before the open.
    EXPECT_EQ(file.getMimeType().subType(), QStringLiteral("html")) << "the type is taken before the open";
    EXPECT_EQ(file.getQelError(), qel::QEL_ERROR_CANNOT_READ_RESOURCE);

    struct Row
    {
        const char *name;
        std::function<void(qel::XMemFile &)> change;
    };
    const Row rows[] = {
        {"setString", [](qel::XMemFile &f) { f.setString("abc"); }},
        {"set_raw_data pointer", [](qel::XMemFile &f) { f.set_raw_data("abc", 3); }},
        {"set_raw_data byte array", [](qel::XMemFile &f) { f.set_raw_data(QByteArray("abc")); }},
        {"setString of a QString", [](qel::XMemFile &f) { f.setString(QStringLiteral("abc")); }},
        {"clear", [](qel::XMemFile &f) { f.clear(); }},
    };
    // Each row starts from a fresh load so that only its one change is tested. Every change drops
    // the sub-type but keeps the url.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::XMemFile loaded;
        ASSERT_TRUE(loaded.loadFromFile(picture, 0));
        row.change(loaded);
        EXPECT_FALSE(loaded.hasMimeType());
        EXPECT_FALSE(loaded.getMimeType().hasSubType());
        EXPECT_EQ(loaded.getMimeType().url(), picture) << "the url stays";
    }
}

TEST_F(XMemFileMime, CopiesAndMovesCarryTheType)
{
    qel::XMemFile file(QByteArray("abc"));
    file.setMimeType(qel::XMimeType::fromFile(QStringLiteral("a.svg")));
    const qel::XMemFile copy(file);
    EXPECT_EQ(copy.getMimeType().toString(), QStringLiteral("image/svg+xml {a.svg}"));
    // Copy construction shares the counted memory block instead of copying the bytes.
    EXPECT_EQ(copy.getCounterMemBlock(), file.getCounterMemBlock());

    qel::XMemFile assigned;
    assigned = file;
    EXPECT_TRUE(assigned.getMimeType().isImage());
    qel::XMemFile moved(std::move(assigned));
    EXPECT_TRUE(moved.getMimeType().isImage());
    EXPECT_EQ(moved.asString(), QStringLiteral("abc"));
    qel::XMemFile target;
    target = std::move(moved);
    EXPECT_TRUE(target.getMimeType().isImage());

    // The non-const form hands out a copy, the const form the held value.
    qel::XMimeType taken = target.getMimeType();
    taken.clear();
    EXPECT_TRUE(target.hasMimeType());
    const qel::XMemFile &view = target;
    EXPECT_EQ(&view.getMimeType(), &view.getMimeType());
}

} // namespace
