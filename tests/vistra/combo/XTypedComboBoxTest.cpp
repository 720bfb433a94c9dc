/*
 * Tests that XTypedComboBox keeps one typed value per item and reports the current item through
 * listenerValue and listenerItem. The first test follows unsigned values through adding, index
 * changes, select by value, a value that is absent, and clear. The second test uses a scoped enum,
 * an empty box, and an item added with plain addItem that carries no value. Each kit::LogCapture
 * is created before the calls whose log messages are checked.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XTypedComboBox.h"

#include <gtest/gtest.h>

using qel::XTypedComboBox;

namespace {

// The explicit numbers are what an item shows when it is added without text: Sentence shows "2".
// Selecting nothing valid yields File, which is 0.
enum class Scope { File = 0, Paragraph = 1, Sentence = 2 };

} // namespace

TEST(XTypedComboBox, ItemsCarryTheirValues)
{
    XTypedComboBox<unsigned> box;
    std::vector<QString> calls;
    // Both listeners append to one list, so the expectations also fix their order: the value
    // listener fires before the item listener.
    box.listenerValue += [&](unsigned v) { calls.push_back(QStringLiteral("value %1").arg(v)); };
    box.listenerItem += [&](qel::XGenericItem<unsigned> item) {
        calls.push_back(QStringLiteral("item %1 %2").arg(item.value).arg(item.text));
    };
    // The first add into an empty box makes that item current, so both listeners fire once. The
    // two later adds fire nothing.
    box.add_value(100);
    box.add_value(110, QStringLiteral("110 %"));
    box.add_value(120);
    EXPECT_EQ(box.items(), (std::vector<QString>{"100", "110 %", "120"})) << "an empty text shows the number";
    EXPECT_EQ(box.values, (std::vector<unsigned>{100, 110, 120}));
    // The value is stored as item data under Qt::UserRole.
    EXPECT_EQ(box.itemData(1, Qt::UserRole), QVariant(110));
    EXPECT_EQ(calls, (std::vector<QString>{"value 100", "item 100 100"})) << "the first item became current";

    calls.clear();
    box.setCurrentIndex(1);
    EXPECT_EQ(calls, (std::vector<QString>{"value 110", "item 110 110 %"}));
    EXPECT_EQ(box.selected(), 110u);

    calls.clear();
    // select fires even when the item is already current, so two selects of 120 give four entries.
    box.select(120);
    EXPECT_EQ(box.currentIndex(), 2);
    box.select(120);
    EXPECT_EQ(calls, (std::vector<QString>{"value 120", "item 120 120", "value 120", "item 120 120"}))
        << "selecting fires also when the item was current";

    calls.clear();
    kit::LogCapture log;
    // 130 is not in the box, so the index stays 2, nothing fires, and a warning naming the element
    // type is logged.
    box.select(130);
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XTypedComboBox<unsigned int>::select, value '130' not found")));

    box.clear();
    EXPECT_TRUE(calls.empty()) << "index -1 fires nothing";
}

TEST(XTypedComboBox, EnumerationsAndTheEmptyBox)
{
    XTypedComboBox<Scope> box;
    kit::LogCapture log;
    // On an empty box, selected logs a type error and returns File.
    EXPECT_EQ(box.selected(), Scope::File);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTypedComboBox_inline::selected, index:0 - type problem")));

    std::vector<Scope> seen;
    box.listenerValue += [&](Scope s) { seen.push_back(s); };
    box.add_value(Scope::File, QStringLiteral("File"));
    box.add_value(Scope::Paragraph, QStringLiteral("Paragraph"));
    box.add_value(Scope::Sentence);
    EXPECT_EQ(box.itemText(2), "2");
    box.select(Scope::Sentence);
    EXPECT_EQ(box.selected(), Scope::Sentence);
    EXPECT_EQ(seen, (std::vector<Scope>{Scope::File, Scope::Sentence}));

    seen.clear();
    // This item's data is no number. Making it current fires nothing, and selected falls back to
    // File with an error.
    box.addItem(QStringLiteral("plain text, no value")); // data that is no number: nothing fires
    box.setCurrentIndex(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(box.selected(), Scope::File);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTypedComboBox_inline::selected, index:3 - type problem")));
}
