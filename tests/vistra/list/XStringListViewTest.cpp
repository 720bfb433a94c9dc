/*
 * Tests the default data of XStringListModel and how XStringListView handles its model, the
 * item-wrap switch, and empty and very large models. The view takes a model through
 * setModelStringList, whose flag says whether the previous model is deleted; QPointer tracks that
 * deletion. In the large-model test a ruler is coupled to the view to check that it holds only the
 * rows in sight while reporting the full count.
 */
#include "RowsModel.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XRuler.h"
#include "qel/vistra/XStringListView.h"

#include <gtest/gtest.h>

#include <QPointer>

using qel::XStringListView;

namespace {

// Keeps the default row text.
class PlainModel : public qel::XStringListModel
{
public:
    // Fixed ten rows and no stringAtRow override, so data falls back to the base class's text.
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 10; }
    unsigned longestLine() const override { return 0; }
};

} // namespace

TEST(XStringListModel, DisplayRoleOnlyForRowsInside)
{
    RowsModel model(3);
    // RowsModel answers only the display role, and only for rows 0 to rowCount-1; row 3 of 3 and
    // an invalid index give an empty QVariant.
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "row 2");
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_EQ(model.memSize(), 0u);
    EXPECT_FALSE(model.isWrappedUTF8Extended());

    PlainModel plain;
    // With no stringAtRow override, the base text is "some string:" followed by the row.
    EXPECT_EQ(plain.data(plain.index(7, 0)).toString(), "some string:7");
}

TEST(XStringListView, UniformRowsUnlessWrapping)
{
    XStringListView view;
    // Uniform item sizes are on only while wrapping is off, since wrapped rows can differ in
    // height; the wrap setter switches them both ways.
    EXPECT_TRUE(view.uniformItemSizes());
    EXPECT_FALSE(view.isItemsWrap());
    view.setItemsWrap(true);
    EXPECT_TRUE(view.isItemsWrap());
    EXPECT_FALSE(view.uniformItemSizes());
    view.setItemsWrap(false);
    EXPECT_TRUE(view.uniformItemSizes());
}

TEST(XStringListView, SetModelDeletesTheOldOneOnlyWhenAsked)
{
    XStringListView view;
    QPointer<RowsModel> first = new RowsModel(5);
    // With no previous model, the delete flag has nothing to act on.
    view.setModelStringList(first, true); // no model before: nothing deleted
    EXPECT_EQ(view.modelStringList(), first.data());

    auto *second = new RowsModel(6);
    view.setModelStringList(second, true);
    EXPECT_TRUE(first.isNull()) << "the old model is deleted";
    EXPECT_EQ(view.modelStringList(), second);

    // Passing the current model again with true must not delete it, because it is also the new
    // one.
    view.setModelStringList(second, true); // the same model again stays alive
    EXPECT_EQ(view.modelStringList()->rowCount(), 6);

    RowsModel kept(7);
    // With false, the previous model survives; kept is then replaced by second, again with false,
    // and still answers 7 rows.
    view.setModelStringList(&kept, false);
    view.setModelStringList(second, false);
    EXPECT_EQ(kept.rowCount(), 7);
    // After clearing, the view has no model, and re_paint must cope with that.
    view.setModelStringList(nullptr, true);
    EXPECT_EQ(view.modelStringList(), nullptr);
    view.re_paint();
}

TEST(XStringListView, MillionsOfRowsWithoutRowObjects)
{
    // Bad-input sizes: no rows, and fifty million rows of 100 000 characters.
    class HugeModel : public qel::XStringListModel
    {
    public:
        explicit HugeModel(int n) : m_n(n) {}
        int rowCount(const QModelIndex & = QModelIndex()) const override { return m_n; }
        // Each row is 100000 copies of one letter, row modulo 26 picking it, so rows are built on
        // request from the index.
        QString stringAtRow(int row) const override { return QString(100000, QLatin1Char('a' + row % 26)); }
        unsigned longestLine() const override { return 100000; }
        int m_n;
    };
    // Zero rows check the empty edge, including scrollToRow(-1); fifty million rows check the
    // ruler's last number, "50.000.000".
    for (int n : {0, 50000000}) {
        HugeModel model(n);
        XStringListView view;
        view.setModelStringList(&model, false);
        view.resize(300, 200);
        view.show();
        qel::XRuler ruler;
        ruler.setListView(&view);
        ruler.checkWidth();
        ruler.resize(60, 200);
        ruler.show();
        view.scrollToRow(n - 1);
        view.re_paint();
        ruler.viewport()->repaint();
        EXPECT_EQ(view.model()->rowCount(), n);
        // The ruler beside it holds the rows in sight only.
        EXPECT_EQ(ruler.rowCount(), n);
        const QAbstractItemModel *shown = ruler.model();
        EXPECT_LT(shown->rowCount(), 40);
        if (n > 0) {
            EXPECT_EQ(shown->index(shown->rowCount() - 1, 0).data().toString(), "50.000.000");
        }
        // Detaches the model before the loop's locals are destroyed.
        view.setModelStringList(nullptr, false);
    }
}
