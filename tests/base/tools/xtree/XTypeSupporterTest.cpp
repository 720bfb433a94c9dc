/*
 * Tests XTypeSet and XTypeSupporter. This covers which names count as simple, tree, array or link
 * types, adding types, the single shared basic supporter, the function mapper's size, and the text
 * forms of simple values and arrays. AppSupporter registers the module type XApp as a tree and
 * overrides the three tree hooks. Each hook asks the base supporter first and handles XApp only
 * when the base returned false. Trees written through bodyOf with AppSupporter are read back
 * through readBody with it, and also read without it to show the failure.
 */
#include "TreeBytes.h"

#include "kit/LogCapture.h"

#include "qel/Logger.h"
#include "qel/XFunctionMapper.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace treetest;

namespace {

// A module's own tree type and the supporter that knows it.
class XApp : public XTree
{
public:
    // Values holding this tree report "XApp" as their type, instead of "XTree".
    QString getTypeAsString() const override { return QStringLiteral("XApp"); }
};

class AppSupporter : public XTypeSupporter
{
public:
    AppSupporter()
    {
        setName(QStringLiteral("app"));
        // Registering XApp in the tree category is what makes the three overrides below get called
        // for it.
        _addType(QStringLiteral("XApp"), XTypeSet::CATEGORY_TREE);
    }

protected:
    // Returns false for any type that is neither known to the base nor XApp, so the caller sees
    // the write as unsupported.
    bool writeTree(XDataStream &s, const XVal &v) const override
    {
        if (XTypeSupporter::writeTree(s, v))
            return true;
        if (!v.isType(QStringLiteral("XApp")))
            return false;
        return static_cast<const XTree *>(v.object())->writeToStream(s);
    }
    bool readTree(XDataStream &s, XVal &v, const QString &type) const override
    {
        if (XTypeSupporter::readTree(s, v, type))
            return true;
        if (type != QStringLiteral("XApp"))
            return false;
        // The tree is moved into v even when the read fails. The read's result is what gets
        // returned.
        XApp app;
        const bool ok = app.readFromStream(s);
        v.setValMove(std::move(app), false);
        return ok;
    }
    // Creates all count elements first, then reads them in order. It stops with false at the first
    // element that fails, leaving the rest unread in v. A count of 0 yields an empty array and
    // true.
    bool readTreeArray(XDataStream &s, const QString &type, XVal &v, std::uint32_t count) const override
    {
        if (XTypeSupporter::readTreeArray(s, type, v, count))
            return true;
        if (type != QStringLiteral("XApp"))
            return false;
        XTreeArray &array = v.createArray<XApp>(count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (!static_cast<XTree *>(array.elementObject(i))->readFromStream(s))
                return false;
        return true;
    }
};

// Makes the protected _addType callable so the test can add types directly.
class TypeSetProbe : public XTypeSet
{
public:
    using XTypeSet::_addType;
};

} // namespace

TEST(XTypeSet, Membership)
{
    XTypeSet set;
    // XLink is not contained in the set, yet it is recognized as a link. XTreeArray is both
    // contained and an array. "int" is not a simple type.
    EXPECT_FALSE(set.contains("XLink"));
    EXPECT_TRUE(set.isTypeLink("XLink"));
    EXPECT_TRUE(set.contains("XTreeArray"));
    EXPECT_TRUE(set.isTypeArray("XTreeArray"));
    EXPECT_FALSE(set.isTypeSimple("int"));
    const XTypeSupporter &standard = XTypeSupporter::basicTypes();
    EXPECT_EQ(standard.getName(), QStringLiteral("Standard"));
    // basicTypes returns the same object on every call.
    EXPECT_EQ(&standard, &XTypeSupporter::basicTypes());
    EXPECT_TRUE(standard.isLink("XLink"));
    EXPECT_FALSE(standard.hasType("XLink"));
    EXPECT_TRUE(standard.isSimpleType("QMarginsF"));
}

TEST(XTypeSet, AddAndShow)
{
    TypeSetProbe set;
    kit::LogCapture log;
    // Adding a name that already exists returns false; a new name returns true.
    EXPECT_FALSE(set._addType("int8", XTypeSet::CATEGORY_SIMPLE));
    EXPECT_TRUE(set._addType("XOwn", XTypeSet::CATEGORY_TREE));
    EXPECT_TRUE(set.isTypeTree("XOwn"));
    // showTypes runs on a fresh set, so XOwn, added to the probe above, is not in the tree count
    // of 1.
    XTypeSet().showTypes(0);
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("SIMPLE 26 types")));
    EXPECT_TRUE(texts.contains(QStringLiteral("TREE 1 types")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ARRAY 1 types")));
    const int first = texts.indexOf(QStringLiteral("Matrix2"));
    EXPECT_GE(first, 0);
    EXPECT_LT(first, texts.indexOf(QStringLiteral("uint8")));
    EXPECT_LT(texts.indexOf(QStringLiteral("QString")), texts.indexOf(QStringLiteral("bool")))
        << "upper-case names first";
}

TEST(XTypeSupporter, MapperIsFilledOnce)
{
    kit::LogCapture log;
    XTypeSupporter second;
    AppSupporter third;
    EXPECT_FALSE(log.contains(QStringLiteral("already present")));
    // Building more supporters adds nothing to the mapper, which stays at 26 entries.
    EXPECT_EQ(XFunctionMapper::instance().size(), 26);
}

TEST(XTypeSupporter, DerivedTreeTypes)
{
    const AppSupporter app;
    XTree t;
    XApp record;
    record.setString("name", QStringLiteral("editor"));
    t.moveTree("one", std::move(record));
    XTreeArray &apps = t["all"].createArray<XApp>(2);
    static_cast<XTree *>(apps.elementObject(1))->set<qint32>("n", 2);
    EXPECT_EQ(t.getVal("one").getType(), QStringLiteral("XApp"));
    EXPECT_EQ(apps.type(), QStringLiteral("XApp"));

    // The bytes are written with AppSupporter, so XApp values and arrays can be read back with
    // their derived type.
    const QByteArray bytes = bodyOf(t, app);
    XTree back;
    ASSERT_TRUE(readBody(bytes, back, app));
    EXPECT_EQ(back.getVal("one").getType(), QStringLiteral("XApp"));
    EXPECT_NE(dynamic_cast<XApp *>(back.getTree("one")), nullptr);
    EXPECT_EQ(back.get_tree_array("all").get<XApp>(1).get<qint32>("n", 0), 2);

    kit::LogCapture log;
    XTree standard;
    XDataStream s(bytes);
    // Without AppSupporter, the same bytes fail to read, the tree stays empty, and exactly one
    // error is logged.
    EXPECT_FALSE(standard.readFromStream(s));
    EXPECT_TRUE(standard.isEmpty());
    EXPECT_EQ(log.texts(LOG_LEVEL_ERROR).size(), 1);

    // The standard supporter does not write the module's tree type.
    EXPECT_EQ(bodyOf(t), hex("00000000"));
}

TEST(XTypeSupporter, SimpleTexts)
{
    // Exposes the protected text conversion of a single simple value.
    struct Probe : XTypeSupporter
    {
        using XTypeSupporter::val_simpleType_as_String;
    } probe;
    XTree t;
    t.set<bool>("b", true);
    t.set<qint8>("c", 65);
    t.set<quint64>("u", 18446744073709551615ull);
    t.set<float>("f", -0.25f);
    t.set<QRect>("r", QRect(10, 20, 30, 40));
    t.set<QString>("s", QStringLiteral("x"));
    t.set<QPointF>("p", QPointF(1.5, 2));
    XVal odd;
    odd.setObject<qint32>(1);
    odd.setType(QStringLiteral("int"));
    struct Row
    {
        const char *key;
        const char *want;
    } rows[] = {{"b", "true"}, {"c", "A"}, {"u", "18446744073709551615"}, {"f", "-0.250000"},
                {"r", "10,20,30,40"}, {"s", "x"}, {"p", "1.500000,2.000000"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(probe.val_simpleType_as_String(t.getVal(row.key)), QString::fromUtf8(row.want));
    }
    // A value whose type name is not registered, here "int", gives an empty string.
    EXPECT_EQ(probe.val_simpleType_as_String(odd), QString());
}

TEST(XTypeSupporter, ArrayTexts)
{
    const XTypeSupporter &sup = XTypeSupporter::basicTypes();
    XTree t;
    fillArray<qint32>(t, "twelve", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    fillArray<qint32>(t, "ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    fillArray<qint64>(t, "wide", {1, 2});
    fillArray<QString>(t, "texts", {QStringLiteral("a")});
    fillArray<qint8>(t, "bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    fillArray<Vector2>(t, "v", {Vector2(1, 2)});
    fillArray<qint32>(t, "none", {});
    // Twelve elements print as the first five, "...", and the last five. Ten elements print in
    // full.
    EXPECT_EQ(sup.toString(t.get_tree_array("twelve")), QStringLiteral("1 2 3 4 5 ...8 9 10 11 12 "));
    EXPECT_EQ(sup.toString(t.get_tree_array("ten")), QStringLiteral("1 2 3 4 5 6 7 8 9 10 "));
    // qint64 and empty arrays give an empty string from toString.
    EXPECT_EQ(sup.toString(t.get_tree_array("wide")), QString());
    EXPECT_EQ(sup.toString(t.get_tree_array("none")), QString());
    // qint8 arrays print as hex with the count, cut to five and five around "..".
    EXPECT_EQ(sup.toString(t.get_tree_array("bytes")), QStringLiteral("[11] = HEX{01 02 03 04 05 .. 07 08 09 0A 0B} "));
    EXPECT_EQ(sup.toString(t.get_tree_array("v")), Vector2(1, 2).toString() + QLatin1Char(' '));
    EXPECT_EQ(sup.arrayAsString(t.get_tree_array("ten")), QStringLiteral("int32 [10] {1 2 3 4 5 6 7 8 9 10 }"));

    kit::LogCapture log;
    // A QString array is refused with a log naming its type.
    EXPECT_FALSE(sup.showArray(t.get_tree_array("texts"), 2));
    EXPECT_EQ(log.texts(), QStringList{QStringLiteral("XTypeSupporter::showArray, ar.type() 'QString'")});
    // showArray still prints qint64, though toString gave nothing for it.
    EXPECT_TRUE(sup.showArray(t.get_tree_array("wide"), 0));
    EXPECT_TRUE(log.hasText(QStringLiteral("1 2 ")));
    EXPECT_TRUE(sup.showArray(t.get_tree_array("bytes"), 0));
    // The shown byte form is never cut and adds three-digit decimals.
    EXPECT_TRUE(log.has(LOG_LEVEL_TEST,
                        QStringLiteral("[11] = HEX{01 02 03 04 05 06 07 08 09 0A 0B} DEC{001 002 003 004 005 006 "
                                       "007 008 009 010 011} ")));
}
