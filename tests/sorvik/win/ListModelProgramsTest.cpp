/*
 * Tests ListModelPrograms, a list model over an XTree array of XApp records stored under
 * "programs". listNamed builds that tree from names, giving record i the path /bin/p<i>. The cases
 * cover bounds errors on an empty model, where new records are inserted, unique names for copies,
 * swaps, and the fact that app_at returns a copy. They also cover a round trip through to_tree and
 * from_tree into XAppManager, and row backgrounds in the light and dark styles.
 */
#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XType_App.h"
#include "win/ListModelPrograms.h"

#include "kit/LogCapture.h"
#include "kit/gui/DarkStyleScope.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using sorvik::ListModelPrograms;
using sorvik::XApp;
using sorvik::XType_App;

namespace {

qel::XTree listNamed(const QStringList &names)
{
    qel::XTree tree;
    // Creates the array with one element per name. Each element object is then filled as an XApp.
    qel::XTreeArray &array = XType_App::createAppArray(tree["programs"], std::uint64_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        auto *app = static_cast<XApp *>(array.elementObject(std::uint64_t(i)));
        app->set_name(names[i]);
        app->set_path(QStringLiteral("/bin/p%1").arg(i));
    }
    tree.set_parent_recursive();
    return tree;
}

QStringList namesOf(const ListModelPrograms &model)
{
    QStringList names;
    // data() without a role gives the display text, which is the record name.
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row)).toString();
    return names;
}

} // namespace

TEST(ListModelPrograms, EmptyModelOperations)
{
    qel::XTree empty = listNamed({});
    ListModelPrograms model(empty, XType_App::instance());
    EXPECT_EQ(model.rowCount(), 0);
    kit::LogCapture log;
    // On an empty model, copyApp, swap and delete_row change nothing. Only delete_row's log line
    // is checked.
    model.copyApp(0);
    model.swap(0, 1);
    model.delete_row(0);
    EXPECT_EQ(model.size(), 0);
    EXPECT_TRUE(log.hasText(QStringLiteral("ListModelPrograms::delete_row, bounds ?")));
    EXPECT_FALSE(model.data(model.index(0)).isValid());

    const XApp none = model.app_at(3);
    EXPECT_TRUE(none.isEmpty());
    // For an empty model the logged valid range is 0...0.
    EXPECT_TRUE(log.hasText(QStringLiteral("ListModelPrograms::app_at, row:3, range problems 0...0")));
    model.set_app_at(0, none);
    EXPECT_TRUE(log.hasText(QStringLiteral("ListModelPrograms::set_app_at, row:0, range problems 0...0")));

    // Even a row past the end inserts a record. Its generated default name is nine characters
    // long.
    model.newApp(5);
    ASSERT_EQ(model.size(), 1);
    EXPECT_EQ(model.app_at(0).get_name(false).size(), 9);
}

TEST(ListModelPrograms, NewRecordsGoBeforeTheRowOrFirst)
{
    qel::XTree tree = listNamed({"a", "b", "c"});
    ListModelPrograms model(tree, XType_App::instance());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Both -1 and size() insert at the front, so after these two calls a, b and c start at row 2.
    model.newApp(-1);
    model.newApp(model.size());
    EXPECT_EQ(namesOf(model).mid(2), QStringList({"a", "b", "c"}));
    // Row 3 holds "b", so the new record goes before it and "a" stays at row 2.
    model.newApp(3);
    EXPECT_EQ(namesOf(model).mid(4), QStringList({"b", "c"}));
    EXPECT_EQ(namesOf(model).at(2), QStringLiteral("a"));
    // Each insertion resets the model once.
    EXPECT_EQ(resets.count(), 3);
}

TEST(ListModelPrograms, CopiesGetUniqueNamesAboveTheirSource)
{
    // Each case lists the existing names, the source row and the expected name of the copy.
    // Trailing digits are counted up and padded to three places, and a name already taken is
    // skipped: "viewer001" exists, so the copy becomes "viewer002". A name without digits gets
    // "001". A name made only of digits, an empty name, and a name ending in a long digit run all
    // get an "_001"-style suffix instead.
    const struct
    {
        QStringList names;
        int row;
        QString copy;
    } rows[] = {
        {{"viewer001", "viewer"}, 1, "viewer002"},
        {{"tool9"}, 0, "tool010"},
        {{"notepad"}, 0, "notepad001"},
        {{"123", "123_001"}, 0, "123_002"},
        {{""}, 0, "_001"},
        {{"x12345678901"}, 0, "x12345678901_001"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.copy.toStdString());
        qel::XTree tree = listNamed(row.names);
        ListModelPrograms model(tree, XType_App::instance());
        // The copy is placed at the source row, pushing the source down to row + 1 with the same
        // path.
        model.copyApp(row.row);
        ASSERT_EQ(model.size(), row.names.size() + 1);
        EXPECT_EQ(model.app_at(row.row).get_name(false), row.copy);
        EXPECT_EQ(model.app_at(row.row + 1).get_name(false), row.names[row.row]);
        EXPECT_EQ(model.app_at(row.row).get_path(false), model.app_at(row.row + 1).get_path(false));
    }
}

TEST(ListModelPrograms, ThousandNewRecordsHaveDistinctNames)
{
    qel::XTree tree = listNamed({});
    ListModelPrograms model(tree, XType_App::instance());
    // Every record is inserted at the front, and all 1000 generated names must differ.
    for (int i = 0; i < 1000; ++i)
        model.newApp(0);
    const QStringList names = namesOf(model);
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), 1000u);
}

TEST(ListModelPrograms, RowOperationsAndTreeRoundTrip)
{
    qel::XTree tree = listNamed({"a", "b", "c"});
    ListModelPrograms model(tree, XType_App::instance());
    model.swap(0, 2);
    // Swapping a row with itself and swapping with row 3, which is out of range, both leave the
    // order as it is.
    model.swap(1, 1);
    model.swap(0, 3);
    EXPECT_EQ(namesOf(model), QStringList({"c", "b", "a"}));
    XApp changed = model.app_at(1);
    changed.set_name(QStringLiteral("B"));
    // Changing the copy does not touch the model until set_app_at writes it back.
    EXPECT_TRUE(model.app_at(1).is_name(QStringLiteral("b"))) << "app_at gives a copy";
    model.set_app_at(1, changed);
    EXPECT_TRUE(model.app_at(1).is_name(QStringLiteral("B")));

    // The snapshot is taken before the deletions, so from_tree later restores c, B and a.
    qel::XTree out = model.to_tree();
    EXPECT_EQ(out.get_tree_array("programs").type(), QStringLiteral("XApp"));
    model.delete_row(2);
    model.delete_row(0);
    EXPECT_EQ(namesOf(model), QStringList({"B"}));
    model.delete_all();
    EXPECT_EQ(model.size(), 0);
    model.from_tree(out);
    EXPECT_EQ(namesOf(model), QStringList({"c", "B", "a"}));
    // The tree is what the store keeps.
    sorvik::XAppManager::set_tree(std::move(out));
    ASSERT_EQ(sorvik::XAppManager::get_programs().size(), 3u);
    // The store keeps the tree order, so index 2 is "a" with path /bin/p0.
    EXPECT_EQ(sorvik::XAppManager::get_programs()[2]->get_path(false), QStringLiteral("/bin/p0"));
}

TEST(ListModelPrograms, AlternatingRowsOnlyInTheLightStyle)
{
    qel::XTree tree = listNamed({"a", "b"});
    ListModelPrograms model(tree, XType_App::instance());
    const QPalette palette = QApplication::palette();
    // In the light style, even rows take the application's alternate base brush and odd rows its
    // base brush.
    EXPECT_EQ(model.data(model.index(0), Qt::BackgroundRole).value<QBrush>(),
        palette.brush(palette.currentColorGroup(), QPalette::AlternateBase));
    EXPECT_EQ(model.data(model.index(1), Qt::BackgroundRole).value<QBrush>(),
        palette.brush(palette.currentColorGroup(), QPalette::Base));
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
    kit::DarkStyleScope dark;
    // Under the dark style, no background is given at all, while the display text is unchanged.
    EXPECT_FALSE(model.data(model.index(0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("a"));
}
