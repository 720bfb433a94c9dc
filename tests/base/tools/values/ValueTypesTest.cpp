/*
 * Checks small value types: Res parsing and printing of width x height, NameAble naming and its
 * virtual type name, FPS rate reports from explicit millisecond stamps, MemoryAllocator byte
 * counting, ArrayView slicing and its shortened text, and XProp listeners that fire only on real
 * changes.
 */
#include "PrintQString.h"

#include "qel/ArrayView.h"
#include "qel/FPS.h"
#include "qel/MemoryAllocator.h"
#include "qel/NameAble.h"
#include "qel/Res.h"
#include "qel/XPropBool.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

using qel::Res;

TEST(Res, FromText)
{
    const struct
    {
        const char *text;
        uint32_t w;
        uint32_t h;
    } rows[] = {
        {"1920x1080", 1920, 1080}, {"1920X1080", 1920, 1080}, {"1920", 0, 0}, {"ax5", 0, 5},
        {"2x3x4", 0, 0},           {"", 0, 0},                {"x5", 0, 0},   {"-1x5", 0, 5},
        {" 640 x 480 ", 640, 480}, {"99999999999x1", 0, 1},
    };
    // The rows show that x may be either case and that spaces around the numbers are dropped. A
    // side that is negative, non-numeric or beyond 32 bits reads as 0 on its own, as in ax5 and
    // -1x5. No x, more than one x, or an empty width as in x5 gives 0x0.
    for (const auto &row : rows) {
        const Res r{QString::fromLatin1(row.text)};
        EXPECT_EQ(r.width, row.w) << row.text;
        EXPECT_EQ(r.height, row.h) << row.text;
    }
}

TEST(Res, TextFormRoundTripAndValidity)
{
    EXPECT_EQ(Res().toString(), "0x0");
    EXPECT_EQ(Res(1920, 1080).toString(), "1920x1080");
    // The largest 32-bit width survives the trip through text unchanged.
    EXPECT_EQ(Res(Res(4294967295u, 7).toString()), Res(4294967295u, 7));
    EXPECT_FALSE(Res(0, 5).isValid());
    EXPECT_FALSE(Res(5, 0).isValid());
    EXPECT_TRUE(Res(1, 1).isValid());
    EXPECT_TRUE(Res(3, 4).equals(Res(3, 4)));
    EXPECT_NE(Res(3, 4), Res(4, 3));
    Res a;
    a = Res(7, 8);
    EXPECT_EQ(a, Res(7, 8));
}

TEST(NameAble, NamesAndType)
{
    EXPECT_FALSE(qel::NameAble(static_cast<const char *>(nullptr)).hasName());
    qel::NameAble n("abc");
    EXPECT_TRUE(n.isName("abc"));
    EXPECT_FALSE(n.isName("Abc"));
    EXPECT_EQ(n.toString(), "abc");
    EXPECT_EQ(n.qelType(), "NameAble");
    qel::NameAble copy = n;
    copy.setName("other");
    EXPECT_EQ(n.getName(), "abc");
    EXPECT_EQ(copy.getName(), "other");

    struct Derived : qel::NameAble
    {
        QString qelType() const override { return "Derived"; }
    };
    // qelType is virtual, so a Derived bound to a NameAble reference reports its own type.
    const qel::NameAble &base = Derived();
    EXPECT_EQ(base.qelType(), "Derived");
}

TEST(FPS, MeasuresAboutOncePerSecond)
{
    qel::FPS fps;
    std::vector<float> seen;
    fps.listener += [&](float rate) { seen.push_back(rate); };
    const uint64_t t0 = 1000000;
    // These are 51 refreshes at 0 to 1000 ms. Reaching 1000 ms after the first refresh is not
    // enough for a report.
    for (uint64_t t = 0; t <= 1000; t += 20)
        fps.refresh(t0 + t);
    EXPECT_TRUE(seen.empty()); // 1000 ms after the first call: not yet
    EXPECT_EQ(fps.rate(), 0.0f);
    fps.refresh(t0 + 1020);
    ASSERT_EQ(seen.size(), 1u);
    // The first report counts 52 refreshes over 1020 ms: 52 / 1.02 ≈ 50.98 per second.
    EXPECT_NEAR(seen[0], 52.0f / 1.02f, 0.01f);
    EXPECT_EQ(fps.rate(), seen[0]);
    for (uint64_t t = 1040; t <= 2040; t += 20)
        fps.refresh(t0 + t);
    ASSERT_EQ(seen.size(), 2u);
    // The second window counts the 51 refreshes after the report over the next 1020 ms: 51 / 1.02
    // = 50.
    EXPECT_NEAR(seen[1], 50.0f, 0.01f);

    fps.listener.enable(false);
    for (uint64_t t = 2060; t <= 4000; t += 20)
        fps.refresh(t0 + t);
    EXPECT_EQ(seen.size(), 2u); // disabled listeners hear nothing
    EXPECT_GT(fps.rate(), 40.0f); // the rate still moves on

    qel::FPS live;
    live.refresh(); // the clock form runs
    EXPECT_EQ(live.rate(), 0.0f);
}

TEST(MemoryAllocator, CountsBytes)
{
    const uint64_t before = qel::MemoryAllocator::allocatedMemory();
    void *p = qel::MemoryAllocator::getMemory(1000);
    ASSERT_NE(p, nullptr);
    static_cast<char *>(p)[999] = 1;
    EXPECT_EQ(qel::MemoryAllocator::allocatedMemory(), before + 1000);
    EXPECT_TRUE(qel::MemoryAllocator::freeMemory(p, 1000));
    EXPECT_EQ(qel::MemoryAllocator::allocatedMemory(), before);

    // A request for UINT64_MAX bytes returns nullptr and leaves the count unchanged. Freeing
    // nullptr returns false and also leaves the count unchanged.
    EXPECT_EQ(qel::MemoryAllocator::getMemory(UINT64_MAX), nullptr);
    EXPECT_EQ(qel::MemoryAllocator::allocatedMemory(), before);
    EXPECT_FALSE(qel::MemoryAllocator::freeMemory(nullptr, 10));
    EXPECT_EQ(qel::MemoryAllocator::allocatedMemory(), before);
    qel::signal_handler_memory_alarm();
}

TEST(ArrayView, PartOfAVectorAndText)
{
    std::vector<QFileInfo> infos(6);
    std::vector<QFileInfo *> ptrs;
    for (QFileInfo &i : infos)
        ptrs.push_back(&i);

    const qel::ArrayView<QFileInfo *> whole(ptrs.data(), ptrs.size());
    EXPECT_EQ(whole.size(), 6u);
    EXPECT_EQ(whole[5], &infos[5]);
    const QString hex0 = QString::asprintf("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&infos[0])));
    const QString hex5 = QString::asprintf("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&infos[5])));
    const QString shortText = whole.toString(1, 1);
    // toString(1, 1) shows the first and the last pointer in 0x%08llx form with ... between them.
    EXPECT_TRUE(shortText.startsWith("[6] {" + hex0 + " ... " + hex5 + "}")) << shortText.toStdString();
    // Three from each end cover all six, so no ellipsis is printed.
    EXPECT_EQ(whole.toString(3, 3).count("0x"), 6);
    EXPECT_FALSE(whole.toString(3, 3).contains("..."));
    EXPECT_EQ(whole.toString(0, 0), "[6] { ... }");

    // Start 4 with count 10 is cut to the two remaining elements. Start 9, past the size, gives an
    // empty view.
    const qel::ArrayView<QFileInfo *> part(ptrs, 4, 10); // cut to the end
    EXPECT_EQ(part.size(), 2u);
    EXPECT_EQ(*part.begin(), &infos[4]);
    EXPECT_TRUE(qel::ArrayView<QFileInfo *>(ptrs, 9, 1).empty());
    EXPECT_EQ(qel::ArrayView<QFileInfo *>().toString(2, 2), "[0] {}");
}

TEST(XProp, ListenersHearChangesOnly)
{
    qel::XProp<QString> prop;
    QStringList heard;
    prop.listener += [&](const QString &v) { heard << v; };
    prop = QStringLiteral("a");
    // The repeated a does not fire, so the listener hears each value once.
    prop = QStringLiteral("a");
    prop = QStringLiteral("b");
    EXPECT_EQ(heard, QStringList({"a", "b"}));
    EXPECT_EQ(prop.get(), "b");

    qel::XPropBool mode;
    std::vector<bool> changes;
    mode.listener += [&](const bool &v) { changes.push_back(v); };
    EXPECT_EQ(mode.toString(), "false");
    mode = false; // unchanged: nobody called
    mode.toggle();
    EXPECT_TRUE(mode.get());
    EXPECT_EQ(mode.toString(), "true");
    // mode is already true after toggle, so only the assignment of false fires again.
    mode = true;
    mode = false;
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

} // namespace
