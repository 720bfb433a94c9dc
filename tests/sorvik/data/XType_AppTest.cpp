/*
 * Checks the type supporter that lets trees hold app records: its single instance and names,
 * writing records to and reading them from streams, the logged and text views of record arrays,
 * and how records copy, move and start out. bodyOf and readBody pass a tree through a
 * qel::XDataStream bound to a given supporter, so the same bytes can be read with and without the
 * app type. recordArray builds a numbered record array and leaves chosen records without keys.
 */
#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XType_App.h"

#include "kit/LogCapture.h"

#include "qel/MersenneTwister.h"
#include "qel/XDataStream.h"

#include <QTextStream>

#include <gtest/gtest.h>

using sorvik::XApp;
using sorvik::XType_App;

namespace {

QByteArray bodyOf(const qel::XTree &tree, const qel::XTypeSupporter &supporter)
{
    QByteArray bytes;
    qel::XDataStream s(&bytes, QIODevice::WriteOnly, supporter);
    EXPECT_TRUE(tree.writeToStream(s));
    return bytes;
}

bool readBody(const QByteArray &bytes, qel::XTree &tree, const qel::XTypeSupporter &supporter)
{
    qel::XDataStream s(bytes, supporter);
    // A read counts only when the tree reads, the stream reports no error and every byte is used,
    // so trailing bytes also fail it.
    return tree.readFromStream(s) && s.status() == QDataStream::Ok && s.atEnd();
}

// An "XApp" array of n records; those whose index is in `empty` have no keys.
qel::XTree recordArray(std::uint64_t n, std::initializer_list<std::uint64_t> empty = {})
{
    qel::XTree tree;
    qel::XTreeArray &array = XType_App::createAppArray(tree["programs"], n);
    for (std::uint64_t i = 0; i < n; ++i)
        if (std::find(empty.begin(), empty.end(), i) == empty.end())
            static_cast<XApp *>(array.elementObject(i))->set_name(QStringLiteral("p%1").arg(i + 1));
    tree.set_parent_recursive();
    return tree;
}

} // namespace

TEST(XType_App, NamesItsRecordTypeAsATreeType)
{
    const XType_App &app = XType_App::instance();
    EXPECT_EQ(&app, &XType_App::instance());
    EXPECT_EQ(app.getName(), QStringLiteral("app"));
    EXPECT_EQ(XType_App::str_XApp, QStringLiteral("XApp"));
    EXPECT_TRUE(app.isTreeType(QStringLiteral("XApp")));
    EXPECT_FALSE(qel::XTypeSupporter::basicTypes().isTreeType(QStringLiteral("XApp")));
    // A record reports the generic tree type. The XApp name is carried by the value that holds it,
    // as the setType call below shows.
    EXPECT_EQ(XApp(XApp::Empty{}).getTypeAsString(), QStringLiteral("XTree"));
}

TEST(XType_App, OnlyTheAppSupporterRebuildsRecords)
{
    qel::XTree tree = recordArray(2);
    XApp single(XApp::Empty{});
    single.set_title(QStringLiteral("one"));
    tree["one"].setValMove(std::move(single), false);
    tree["one"].setType(XType_App::str_XApp);
    qel::XTree plain;
    plain.set<qint32>("n", 7);
    tree["plain"].setValMove(std::move(plain), false);
    tree.set_parent_recursive();

    const QByteArray bytes = bodyOf(tree, XType_App::instance());
    qel::XTree standard;
    kit::LogCapture log;
    // The basic supporter cannot rebuild XApp entries, so the whole read fails and leaves the
    // target tree empty.
    EXPECT_FALSE(readBody(bytes, standard, qel::XTypeSupporter::basicTypes()));
    EXPECT_TRUE(standard.isEmpty());

    qel::XTree back;
    ASSERT_TRUE(readBody(bytes, back, XType_App::instance()));
    EXPECT_EQ(back.getVal("one").getType(), QStringLiteral("XApp"));
    const auto *one = dynamic_cast<XApp *>(back.getTree("one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->get_title(false), QStringLiteral("one"));
    const qel::XTreeArray &array = back.get_tree_array("programs");
    EXPECT_EQ(array.type(), QStringLiteral("XApp"));
    ASSERT_EQ(array.size(), 2u);
    const auto *second = dynamic_cast<XApp *>(array.elementObject(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_name(false), QStringLiteral("p2"));
    // A record read back into the array has the array as its parent.
    EXPECT_EQ(second->parent(), &array);
    // The plain tree took the standard path.
    EXPECT_EQ(back.getVal("plain").getType(), QStringLiteral("XTree"));
    EXPECT_EQ(dynamic_cast<XApp *>(back.getTree("plain")), nullptr);
    EXPECT_EQ(back.getTree("plain")->get<qint32>("n", 0), 7);
    // Writing the tree read back yields the original bytes.
    EXPECT_EQ(bodyOf(back, XType_App::instance()), bytes);
}

TEST(XType_App, ShowArrayMarksFilledAndEmptyRecords)
{
    const qel::XTree twelve = recordArray(12, {1, 9});
    const qel::XTree three = recordArray(3, {0});
    kit::LogCapture log;
    // Records print as 1 when filled and 0 when empty. Of twelve with indexes 1 and 9 empty, the
    // first five give 1 0 1 1 1 and the last five (indexes 7 to 11) give 1 1 0 1 1. Three records
    // with index 0 empty give 0 1 1.
    EXPECT_FALSE(XType_App::instance().showArray(twelve.get_tree_array("programs"), 2));
    EXPECT_FALSE(XType_App::instance().showArray(three.get_tree_array("programs"), 2));
    EXPECT_TRUE(log.hasText(QStringLiteral("1 0 1 1 1 ... 1 1 0 1 1 "))) << log.texts().join('|').toStdString();
    EXPECT_TRUE(log.hasText(QStringLiteral("0 1 1 ")));
}

TEST(XType_App, TextFormsOfRecordArrays)
{
    const qel::XTree none = recordArray(0);
    EXPECT_EQ(XType_App::instance().arrayAsString(none.get_tree_array("programs")), QStringLiteral("XApp [0] {}"));

    const qel::XTree eleven = recordArray(11);
    const qel::XTreeArray &array = eleven.get_tree_array("programs");
    QString text;
    QTextStream stream(&text);
    // Eleven records print the first five and the last five, indexes 6 to 10, joined by ", ..., ".
    // So p6, at index 5, is left out.
    XType_App::instance().writeRecordList(stream, array, array.size());
    stream.flush();
    auto textOf = [&array](std::uint64_t i) {
        return QStringLiteral("(")
            + static_cast<qel::XTree *>(array.elementObject(i))->toString(qel::XTypeSupporter::basicTypes())
            + QStringLiteral(")");
    };
    QStringList head;
    QStringList tail;
    for (std::uint64_t i = 0; i < 5; ++i) {
        head << textOf(i);
        tail << textOf(i + 6);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("p1")));
    EXPECT_FALSE(text.contains(QStringLiteral("p6")));
    EXPECT_EQ(text, head.join(QStringLiteral(", ")) + QStringLiteral(", ..., ") + tail.join(QStringLiteral(", ")));

    text.clear();
    // With a count of 2 only the first two records appear, with no ellipsis.
    XType_App::instance().writeRecordList(stream, array, 2);
    stream.flush();
    EXPECT_EQ(text, textOf(0) + QStringLiteral(", ") + textOf(1));
}

TEST(XType_App, RecordsCopyDeepAndMoveByExchange)
{
    XApp a(XApp::Empty{});
    a.set_name(QStringLiteral("a"));
    XApp copy(a);
    copy.set_name(QStringLiteral("changed"));
    EXPECT_TRUE(a.is_name(QStringLiteral("a")));
    XApp b(XApp::Empty{});
    b.set_name(QStringLiteral("b"));
    // Move assignment exchanges contents, so b ends up with a's old name.
    a = std::move(b);
    EXPECT_TRUE(a.is_name(QStringLiteral("b")));
    EXPECT_TRUE(b.is_name(QStringLiteral("a")));
    // Assigning from an empty record clears every key of a.
    a.assign_from_tree(XApp(XApp::Empty{}));
    EXPECT_TRUE(a.isEmpty());
}

TEST(XType_App, NewRecordsHaveRandomCapitalNamesAndDefaults)
{
    // A default-constructed record gets a 9-letter capital name and an enviro key, but no
    // flagEnabled key.
    const XApp app;
    const QString name = app.get_name(false);
    ASSERT_EQ(name.size(), 9);
    for (const QChar c : name)
        EXPECT_TRUE(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) << name.toStdString();
    EXPECT_FALSE(app.containsKey(QStringLiteral("flagEnabled")));
    EXPECT_TRUE(app.is_flagEnabled());
    EXPECT_FALSE(app.is_flagTerminal());
    EXPECT_TRUE(app.containsKey(QStringLiteral("enviro")));
    EXPECT_NE(XApp().get_name(false), name);

    kit::LogCapture log;
    app.show(2);
    EXPECT_TRUE(log.hasText(QStringLiteral("XApp@") + name));
    EXPECT_TRUE(log.hasText(QStringLiteral("is_flag_keep_term_open:'false'")));
}
