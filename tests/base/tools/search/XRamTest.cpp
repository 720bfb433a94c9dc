/*
 * Checks the search-mark types. XRam is a closed range of positions with a category, a colour and
 * an active flag. XRamLayer holds marks in order, merges layers, looks marks up and steps an
 * active-mark cursor through them. XRamLayerGroup keeps layers sorted by id, tells listeners about
 * new ids and hands out a placeholder layer for unknown ids. The small helpers build marks and
 * layers through the same add_mark path the code under test uses, so order and duplicate rules are
 * checked as real callers meet them.
 */
#include "kit/LogCapture.h"

#include "qel/XLineInfo.h"
#include "qel/find/XRam.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"

#include <gtest/gtest.h>

#include <vector>

using qel::find::XRam;
using qel::find::XRamLayer;
using qel::find::XRamLayerGroup;

namespace {

// The category defaults to CATEGORY_SEARCH, which the toString checks below show as id:10.
XRam mark(std::int64_t start, std::int64_t end, std::int32_t category = XRam::CATEGORY_SEARCH)
{
    return XRam(start, end, category);
}

// Marks are added one by one in list order, so index lookups and merges in the tests see them in
// the order written.
XRamLayer layerOf(std::initializer_list<XRam> marks)
{
    XRamLayer layer;
    for (const XRam &m : marks)
        layer.add_mark(m);
    return layer;
}

// Lists categories in iteration order, which is what adapt_layers_order rearranges.
std::vector<std::int32_t> categories(const XRamLayer &layer)
{
    std::vector<std::int32_t> out;
    for (const XRam &m : layer)
        out.push_back(m.category);
    return out;
}

// The defaults are checked literally because other tests rely on them: a cleared layer falls back
// to the same colour.
TEST(XRam, DefaultAndValidity)
{
    const XRam def;
    EXPECT_FALSE(def.isValid());
    EXPECT_FALSE(bool(def));
    EXPECT_EQ(def.len(), 0);
    EXPECT_EQ(def.color, 0xFF73D216u);
    EXPECT_EQ(def.category, 10);
    EXPECT_EQ(def.asShortForm(), "{}");
    EXPECT_EQ(def.toString(), "{ id:10, status NOT VALID }");

    EXPECT_FALSE(mark(0, 0).isValid());
    EXPECT_TRUE(mark(0, 1).isValid());
    XRam m = mark(3, 9, 30);
    m.color = 1;
    // setInvalid resets only start and end to -1; category 30 and colour 1 survive, as the next
    // lines check.
    m.setInvalid();
    EXPECT_EQ(m.start, -1);
    EXPECT_EQ(m.end, -1);
    EXPECT_EQ(m.category, 30);
    EXPECT_EQ(m.color, 1u);
}

TEST(XRam, ClosedRangesAndTexts)
{
    const XRam m = mark(100, 105);
    // len is end minus start (105 - 100 = 5), although the closed range covers six positions, 100
    // through 105, as isInRange(105) shows.
    EXPECT_EQ(m.len(), 5);
    EXPECT_TRUE(m.isInRange(100));
    EXPECT_TRUE(m.isInRange(105));
    EXPECT_FALSE(m.isInRange(106));
    EXPECT_FALSE(m.isInRange(99));
    EXPECT_TRUE(m.contains_range(100, 105));
    EXPECT_FALSE(m.contains_range(100, 106));
    EXPECT_EQ(m.asShortForm(), "{ 100/105=5 }");
    // Category 11 adds the "NOT - " prefix to the short form; category 10 has none.
    EXPECT_EQ(mark(100, 105, 11).asShortForm(), "{ NOT - 100/105=5 }");
    EXPECT_EQ(m.toString(), "{  id:10, start:100, end:105, len:5 }");

    // Equality looks at the range only.
    XRam other = mark(100, 105, 50);
    other.color = 0x12345678;
    other.active = true;
    EXPECT_TRUE(m == other);
    EXPECT_FALSE(m != other);
    EXPECT_TRUE(m != mark(100, 104));

    // set_mark_contents takes the range and colour from other but keeps the target's own category
    // 40 and its active flag.
    XRam target = mark(1, 2, 40);
    target.active = true;
    target.set_mark_contents(other);
    EXPECT_EQ(target.start, 100);
    EXPECT_EQ(target.color, 0x12345678u);
    EXPECT_EQ(target.category, 40);
    EXPECT_TRUE(target.active);
}

TEST(XRam, PositionsBeyondTwoGiB)
{
    // far is 5368709127, past both 2 GiB and 4 GiB, so start, end and the compared positions need
    // 64 bits end to end.
    const std::int64_t far = 5LL * 1024 * 1024 * 1024 + 7;
    const XRam m = mark(far, far + 4);
    EXPECT_TRUE(m.isValid());
    EXPECT_EQ(m.len(), 4);
    EXPECT_TRUE(m.contains_range(std::uint64_t(far), std::uint64_t(far + 4)));
    // The low 32 bits alone would land somewhere else.
    EXPECT_FALSE(m.contains_range(7, 11));
    // The largest unsigned value must not wrap to a position that matches.
    EXPECT_FALSE(m.contains_range(~0ULL, ~0ULL));
    // The line covers posMemory through posMemory + lenConsumed - 1, here far - 10 through far, so
    // it touches the mark's first position, which counts as a hit.
    qel::XLineInfo line;
    line.posMemory = far - 10;
    line.len = 10;
    line.lenConsumed = 11;
    EXPECT_TRUE(m.intersects(line));
}

// Each row is a line of pos and lenConsumed against the closed mark 10..15. For example, 0 + 11
// reaches 10, a hit, while 0 + 10 stops at 9, a miss. A line that consumed nothing never
// intersects, and neither does an invalid mark.
TEST(XRam, Intersects)
{
    struct Row
    {
        std::int64_t pos;
        std::uint32_t len, consumed;
        bool expected;
    };
    // Mark [10, 15] as a closed range.
    const Row rows[] = {
        {0, 10, 11, true},   // ends exactly at the mark's start
        {0, 9, 10, false},   // ends one before
        {15, 3, 4, true},    // starts at the mark's end
        {16, 3, 4, false},   // starts after it
        {11, 2, 3, true},    // inside
        {12, 0, 0, false},   // consumed nothing
        {0, 100, 101, true}, // around it
    };
    const XRam m = mark(10, 15);
    for (const Row &r : rows) {
        qel::XLineInfo line;
        line.posMemory = r.pos;
        line.len = r.len;
        line.lenConsumed = r.consumed;
        EXPECT_EQ(m.intersects(line), r.expected) << r.pos << "+" << r.len;
    }
    qel::XLineInfo line;
    line.len = 5;
    line.lenConsumed = 6;
    EXPECT_FALSE(XRam().intersects(line));
}

// The merge gives 4 marks. The recoloured 10..12 equals an existing range, so it is skipped and
// the old default colour stays. The two copies of 20..22 from the other layer are both appended.
// add_ram_layer does not check for duplicates, so a repeated 0..5 still makes 5.
TEST(XRamLayer, AddMergeRemove)
{
    XRamLayer a = layerOf({mark(0, 5), mark(10, 12)});
    XRam recoloured = mark(10, 12);
    recoloured.color = 0xFF000000;
    // A repeated range is not added again, whatever its colour; repeats
    // inside the other layer are all appended.
    a.merge_ramLayer(layerOf({recoloured, mark(20, 22), mark(20, 22)}));
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a.arMarkRam[2], mark(20, 22));
    EXPECT_EQ(a.arMarkRam[3], mark(20, 22));
    EXPECT_EQ(a.arMarkRam[1].color, XRam::COLOR_BG_DEFAULT);

    a.add_ram_layer(layerOf({mark(0, 5)}));
    EXPECT_EQ(a.size(), 5u);

    // Large layers merge through a set: the same rule.
    XRamLayer big, other;
    // big holds i*10..i*10+3 and other holds i*5..i*5+3 for i below 300. The 150 even i of other
    // repeat ranges already in big, and the 150 odd i are new, giving 300 + 150 = 450.
    for (int i = 0; i < 300; ++i)
        big.add_mark(mark(i * 10, i * 10 + 3));
    for (int i = 0; i < 300; ++i)
        other.add_mark(mark(i * 5, i * 5 + 3));
    big.merge_ramLayer(other);
    EXPECT_EQ(big.size(), 450u);

    // remove_mark(30) drops only the first category-30 mark (3..4). 5..6 stays at index 1, so
    // contains_mark(30) is still true. An unknown category changes nothing.
    XRamLayer words = layerOf({mark(1, 2, 10), mark(3, 4, 30), mark(5, 6, 30)});
    words.remove_mark(30);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words.arMarkRam[1].start, 5);
    words.remove_mark(99);
    EXPECT_EQ(words.size(), 2u);
    EXPECT_TRUE(words.contains_mark(30));
    EXPECT_FALSE(words.contains_mark_line());
    EXPECT_EQ(words.mark_by_category(30)->start, 5);
    EXPECT_EQ(words.mark_by_category(45), nullptr);
    // Position 6 is the closed end of 5..6 and is found; 7 lies in no mark, giving -1.
    EXPECT_EQ(words.index_mark_from_position(6), 1);
    EXPECT_EQ(words.index_mark_from_position(7), -1);
    EXPECT_EQ(words.mark_from_position(2)->start, 1);
    EXPECT_EQ(words.toString(), "id:0, size():2");

    // After clear the layer is invalid and reports the same default colour as a default XRam.
    words.clear();
    EXPECT_FALSE(words.isValid());
    EXPECT_EQ(words.color_background(), 0xFF73D216u);
}

// A copy keeps the id, the binary flag and the enabled flag. A move also carries them, and the
// source is left with no marks.
TEST(XRamLayer, CopyAndMove)
{
    XRamLayer a = layerOf({mark(0, 5)});
    a.set_id_layer(7);
    a.set_binary_file(true);
    a.set_enabled(false);
    const XRamLayer copy = a;
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_TRUE(copy.is_id_layer(7));
    EXPECT_TRUE(copy.is_binary_file());
    EXPECT_FALSE(copy.is_enabled());
    XRamLayer moved = std::move(a);
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(a.size(), 0u); // NOLINT(bugprone-use-after-move): the source is left without marks
    EXPECT_EQ(moved.id_layer(), 7u);
}

// All four marks share one range, so only category decides the order: highest first. Setting the
// background colour also rewrites the colour of every mark.
TEST(XRamLayer, OrderAndColour)
{
    XRamLayer layer = layerOf({mark(1, 2, 10), mark(1, 2, 50), mark(1, 2, 20), mark(1, 2, 40)});
    layer.adapt_layers_order();
    EXPECT_EQ(categories(layer), (std::vector<std::int32_t>{50, 40, 20, 10}));
    layer.set_color_background(0x80FF0000);
    EXPECT_EQ(layer.color_background(), 0x80FF0000u);
    for (const XRam &m : layer)
        EXPECT_EQ(m.color, 0x80FF0000u);
}

// Passing true steps back toward index 0 and false steps forward; both stop at the ends. With
// nothing active, moving does nothing.
TEST(XRamLayer, ActiveMarkNavigation)
{
    kit::LogCapture log;
    XRamLayer layer = layerOf({mark(0, 1), mark(2, 3), mark(4, 5)});
    layer.move_active_mark_index(false); // nothing active: nothing happens
    EXPECT_FALSE(layer.has_active_mark_index());

    layer.set_active_mark_first();
    layer.move_active_mark_index(true); // no wrap at the start
    EXPECT_EQ(layer.active_mark_index(), 0);
    layer.move_active_mark_index(false);
    layer.move_active_mark_index(false);
    layer.move_active_mark_index(false); // no wrap at the end
    EXPECT_EQ(layer.active_mark_index(), 2);
    EXPECT_EQ(layer.active_mark()->start, 4);

    layer.clear_active_mark();
    // Per the expectations, index 2 is only reported after one clear_active_mark, and
    // set_active_mark_last then also gives 2.
    layer.set_active_mark_index(0);
    layer.set_active_mark_index(2); // the setter does not clear the first flag
    EXPECT_EQ(layer.active_mark_index(), 0);
    layer.clear_active_mark();
    EXPECT_EQ(layer.active_mark_index(), 2);
    layer.clear_active_mark();
    layer.set_active_mark_last();
    EXPECT_EQ(layer.active_mark_index(), 2);

    // Index 3 on a three-mark layer is out of range and is only logged as an error. On an empty
    // layer, first and last log errors and leave no active mark.
    layer.set_active_mark_index(3);
    XRamLayer empty;
    empty.set_active_mark_first();
    empty.set_active_mark_last();
    EXPECT_EQ(empty.active_mark(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRamLayer::set_active_mark_index, index >= arMarkRam.size, 3 > 3"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRamLayer::set_active_mark_first, arMarkRam.size() == 0"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRamLayer::set_active_mark_last, arMarkRam.size() == 0"));
}

// With no paragraph mark, the call returns an invalid category-10 mark and logs an error rather
// than failing. Once a category-50 mark is added, it is returned.
TEST(XRamLayer, MissingParagraphMarkGivesSharedInvalidMark)
{
    kit::LogCapture log;
    XRamLayer layer = layerOf({mark(0, 1, 40)});
    XRam &m = layer.get_mark_paragraph();
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(m.category, 10);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRamLayer::get_mark_paragraph, NOT VALID"));
    layer.add_mark(mark(5, 9, 50));
    EXPECT_EQ(layer.get_mark_paragraph().start, 5);
}

// Layers end up sorted by ascending id (3, 5, 9), while the listener hears ids in the order they
// were added (9, 3, 5).
TEST(XRamLayerGroup, AddLayerOrderListenerAndDuplicates)
{
    kit::LogCapture log;
    XRamLayerGroup group;
    std::vector<int> heard;
    group.add([&heard](int id) { heard.push_back(id); });
    group.add_layer(9, false);
    group.add_layer(3, true);
    XRamLayer &five = group.add_layer(5, true);
    EXPECT_EQ(five.id_layer(), 5u);
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group.layers()[0].id_layer(), 3u);
    EXPECT_EQ(group.layers()[1].id_layer(), 5u);
    EXPECT_EQ(group.layers()[2].id_layer(), 9u);
    EXPECT_EQ(heard, (std::vector<int>{9, 3, 5}));

    // A known id adds nothing, tells nobody, and gives the placeholder.
    XRamLayer &again = group.add_layer(5, true);
    EXPECT_EQ(&again, &XRamLayerGroup::placeholderLayer());
    EXPECT_EQ(group.size(), 3u);
    EXPECT_EQ(heard.size(), 3u);

    // An unknown id gives the same placeholder layer as a duplicate add, and also logs an error.
    XRamLayer &missing = group.layer_by_ID(42);
    EXPECT_EQ(&missing, &XRamLayerGroup::placeholderLayer());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRamLayerGroup::layer_by_ID, id:42 not found"));
    EXPECT_TRUE(group.contains_layer(9));
    EXPECT_FALSE(group.contains_layer(42));

    // A disabled group still adds and sorts layers (id 1 goes first) but no longer calls
    // listeners.
    group.enable(false);
    group.add_layer(1, true);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(group.layers()[0].id_layer(), 1u);
}

// clear(2) empties only layer 2. clear(-1) empties every layer, but the layers stay in the group.
TEST(XRamLayerGroup, ClearKeepsLayersAndMoveTakesThem)
{
    XRamLayerGroup group;
    group.add_layer(1, true).add_mark(mark(0, 1));
    group.add_layer(2, true).add_mark(mark(2, 3));
    group.clear(2);
    EXPECT_EQ(group.layer_by_ID(1).size(), 1u);
    EXPECT_EQ(group.layer_by_ID(2).size(), 0u);
    group.layer_by_ID(2).add_mark(mark(4, 5));
    group.clear(-1);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group.layer_by_ID(1).size(), 0u);
    EXPECT_EQ(group.layer_by_ID(2).size(), 0u);

    int calls = 0;
    group.add([&calls](int) { ++calls; });
    // Moving carries the listener along: adding layer 3 to the moved group calls it once.
    XRamLayerGroup moved(std::move(group));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(group.size(), 0u); // NOLINT(bugprone-use-after-move)
    moved.add_layer(3, true);
    EXPECT_EQ(calls, 1);

    XRamLayerGroup target;
    target.add_layer(8, true);
    // Move assignment replaces target's own layer 8: it ends with 1, 2 and 3, and the moved
    // listener then hears id 4.
    target = std::move(moved);
    EXPECT_EQ(target.size(), 3u);
    target.add_layer(4, true);
    EXPECT_EQ(calls, 2);
}

// show logs the layer count, then each layer's toString, at debug level.
TEST(XRamLayerGroup, ShowLogsEveryLayer)
{
    kit::LogCapture log;
    XRamLayerGroup group;
    group.add_layer(2, true).add_mark(mark(0, 1));
    group.show(0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XRamLayerGroup:1"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "layer:id:2, size():1"));
}

} // namespace
