/*
 * Checks XTools' text renderings of Qt values: event type names against Qt's own QMetaEnum, item
 * roles and drop actions, geometry, colours, fonts, buffers and objects, and QVariant conversions
 * stored in XNode attributes. The event name map is built once and reused; qEventToString,
 * toString and show_qevent_map are all checked against its contents. Unknown values must come back
 * as fixed placeholder texts, and numbers just outside 0 to 65535 also log a warning.
 */
#include "kit/PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/XNode.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLine>
#include <QMargins>
#include <QMetaEnum>
#include <QTimeZone>
#include <QVector2D>
#include <QVector3D>

#include <memory>

using qel::XTools;

namespace qel {
// Declared without Q_OBJECT inside qel, so Qt's meta-object reports it as QObject; the expected
// text below still names FrameworkThing, with no qel prefix.
class FrameworkThing : public QObject
{
};
} // namespace qel

TEST(XToolsText, EventNamesFollowQtsOwnEnumeration)
{
    const QMetaEnum meta = QMetaEnum::fromType<QEvent::Type>();
    int declared = 0;
    // For 0 to 218, each type with a Qt name must map to that name, except 150 and 151, which like
    // unnamed numbers map to Q-Other-Event.
    for (int type = 0; type <= 218; ++type) {
        const char *key = meta.valueToKey(type);
        const QString expected = key && type != 150 && type != 151 ? QString::fromLatin1(key) : "Q-Other-Event";
        EXPECT_EQ(XTools::qEventToString(type), expected) << type;
        // declared counts named types other than 0, 150 and 151, as the map holds no entry for
        // None.
        if (key && type != 0 && type != 150 && type != 151)
            ++declared;
    }
    struct Row
    {
        int type;
        const char *name;
    };
    // From 219 up to 999 the text is Q-Other-Event, 1000 is User, and 1005 and 65535, past User,
    // give Q-X-Event.
    const Row rows[] = {{0, "None"}, {1, "Timer"}, {2, "MouseButtonPress"}, {28, "Q-Other-Event"},
        {51, "ShortcutOverride"}, {121, "ApplicationActivate"}, {122, "ApplicationDeactivate"}, {132, "WinEventAct"},
        {150, "Q-Other-Event"}, {151, "Q-Other-Event"}, {169, "KeyboardLayoutChange"}, {214, "ApplicationStateChange"},
        {218, "Pointer"}, {219, "Q-Other-Event"}, {999, "Q-Other-Event"}, {1000, "User"}, {1005, "Q-X-Event"},
        {65535, "Q-X-Event"}};
    for (const Row &row : rows)
        EXPECT_EQ(XTools::qEventToString(row.type), row.name) << row.type;

    const auto &map = XTools::qevent_map_info();
    EXPECT_EQ(map.size(), 167u);
    // The 167 entries are the named types from 1 to 218 plus User.
    EXPECT_EQ(int(map.size()), declared + 1);
    EXPECT_EQ(map.count(QEvent::None), 0u);
    EXPECT_EQ(map.at(QEvent::User), "User");
    // A second call returns the same object, so the map is built once and kept.
    EXPECT_EQ(&XTools::qevent_map_info(), &map) << "built once, kept";
}

TEST(XToolsText, EventNumbersOutOfRangeAreLogged)
{
    kit::LogCapture log;
    EXPECT_EQ(XTools::qEventToString(-1), "Q-Other-Event");
    EXPECT_EQ(XTools::qEventToString(65536), "Q-Other-Event");
    // -1 and 65536 both fall back and each logs one warning.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 2);
}

TEST(XToolsText, EventTexts)
{
    QEvent press(QEvent::MouseButtonPress);
    QEvent own(static_cast<QEvent::Type>(1005));
    QEvent other(static_cast<QEvent::Type>(219));
    // toString adds the number in parentheses after the name.
    EXPECT_EQ(XTools::toString(&press), "MouseButtonPress (2)");
    EXPECT_EQ(XTools::toString(&own), "Q-X-Event (1005)");
    EXPECT_EQ(XTools::toString(&other), "Q-Other-Event (219)");
    EXPECT_EQ(XTools::toString(static_cast<const QEvent *>(nullptr)), "QEvent==nullptr");
    EXPECT_EQ(XTools::qEventToString(static_cast<const QEvent *>(nullptr)), "QEvent==nullptr");
    EXPECT_EQ(XTools::qEventToString(&press), "MouseButtonPress");

    kit::LogCapture log;
    // One header line plus one per map entry gives 168 lines; the header is indented by the given
    // 2 and each entry by 6. Entries run in ascending key order, from 1 Timer to 1000 User.
    XTools::show_qevent_map(2);
    const std::vector<kit::LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 168u);
    EXPECT_EQ(lines.front().text, "XTools::show_qevent_map, size:167");
    EXPECT_EQ(lines.front().indentation, 2u);
    EXPECT_EQ(lines.at(1).text, "XTools::show_qevent_map, [1] = 'Timer'");
    EXPECT_EQ(lines.at(1).indentation, 6u);
    EXPECT_EQ(lines.back().text, "XTools::show_qevent_map, [1000] = 'User'");
}

TEST(XToolsText, RolesAndDropActions)
{
    // Numbers without a Qt role name, such as 15, 26, 32 and -1, print UNKNOWN-ROLE: followed by
    // the number.
    const std::pair<int, const char *> roles[] = {{0, "DisplayRole"}, {9, "TextColorRole"}, {14, "InitialSortOrderRole"},
        {15, "UNKNOWN-ROLE:15"}, {26, "UNKNOWN-ROLE:26"}, {27, "DisplayPropertyRole"}, {31, "WhatsThisPropertyRole"},
        {32, "UNKNOWN-ROLE:32"}, {256, "UserRole"}, {-1, "UNKNOWN-ROLE:-1"}};
    for (const auto &row : roles)
        EXPECT_EQ(XTools::role_to_string(row.first), row.second) << row.first;
    // 3 combines copy and move and is not a named action, so it prints unknown action.
    const std::pair<int, const char *> drops[] = {{0, "IgnoreAction"}, {1, "CopyAction"}, {2, "MoveAction"},
        {4, "LinkAction"}, {255, "ActionMask"}, {0x8002, "TargetMoveAction"}, {3, "unknown action"}};
    for (const auto &row : drops)
        EXPECT_EQ(XTools::drop_action_to_string(static_cast<Qt::DropAction>(row.first)), row.second) << row.first;
}

TEST(XToolsText, ValueTexts)
{
    // Margins print in the order left, top, bottom, right.
    EXPECT_EQ(XTools::marginAsString(QMargins(1, 2, 3, 4)), "1,2,4,3");
    // The components come first with alpha in brackets, then the hex form without alpha.
    EXPECT_EQ(XTools::colorAsString(QColor(Qt::red)), "(255, 0, 0, [255]) - #ff0000");
    EXPECT_EQ(XTools::colorAsString(QColor(1, 2, 3, 4)), "(1, 2, 3, [4]) - #010203");
    EXPECT_EQ(XTools::Vector2D_as_string(QVector2D(1.5f, -2.f)), "(1.500000, -2.000000)");
    EXPECT_EQ(XTools::Vector3D_as_string(QVector3D(1.f, 2.f, 3.25f)), "(1.000000, 2.000000, 3.250000)");
    EXPECT_EQ(XTools::lineAsString(QLine(1, 2, 3, 4)), "(1,2 <-> 3,4)");
    EXPECT_EQ(XTools::stringListAsString({}), "()");
    EXPECT_EQ(XTools::stringListAsString({"a", "b"}), "(a,b)");
    EXPECT_EQ(XTools::stringVectorAsString({"x"}), "(x)");
    // With true only the part after the last slash is kept; UTC has none, so both forms match.
    EXPECT_EQ(XTools::timeZoneAsString(QTimeZone("Europe/Berlin"), true), "Berlin");
    EXPECT_EQ(XTools::timeZoneAsString(QTimeZone("Europe/Berlin"), false), "Europe/Berlin");
    EXPECT_EQ(XTools::timeZoneAsString(QTimeZone("UTC"), true), "UTC");
    EXPECT_EQ(XTools::timeZoneAsString(QTimeZone("UTC"), false), "UTC");
    EXPECT_EQ(XTools::iconToString(QIcon()), "isNull");
    EXPECT_EQ(XTools::imageToString(QImage(3, 2, QImage::Format_ARGB32)), "{ size:3,2, depth:32 bits, pixel ratio:1.000000 }");

    QFont font(QStringLiteral("DejaVu Sans"), 10);
    font.setStyleHint(QFont::Monospace);
    EXPECT_EQ(XTools::fontAsString(font), "(family:'DejaVu Sans', styleHint:Monospace, pointSize:10.000000, pixelSize:-1)");

    QByteArray bytes(5000, 'x');
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(1200);
    // Size and position appear divided by 1000 with three decimals: 5000 and 1200 become 5.000 and
    // 1.200.
    EXPECT_EQ(XTools::bufferToString(buffer), "(sz:5.000, posMemory:1.200, canReadLine:false, atEnd:false)");
}

TEST(XToolsText, ObjectTexts)
{
    qel::FrameworkThing thing;
    thing.setObjectName("main");
    EXPECT_EQ(XTools::toString(&thing), "FrameworkThing@main");
    QObject plain;
    EXPECT_EQ(XTools::toString(&plain), "QObject");
    // A null object or widget gives a fixed text.
    EXPECT_EQ(XTools::toString(static_cast<const QObject *>(nullptr)), "obj==nullptr");
    EXPECT_EQ(XTools::widgetInfo(nullptr), "widget==nullptr");
}

TEST(XToolsText, VariantsAndAttributes)
{
    EXPECT_EQ(qel::variantToString(QColor(Qt::red)), "#ff0000");
    std::unique_ptr<qel::XNode> node(qel::XNode::createRoot("N"));
    qel::variantToNode(node.get(), "colour", QColor(Qt::blue));
    EXPECT_EQ(node->getString("colour"), "#0000ff");
    // With a QColor default the stored text comes back as a QColor, so the default's type picks
    // the conversion.
    EXPECT_EQ(qel::variantFromNode(node.get(), "colour", QColor()).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(qel::variantFromNode(node.get(), "missing", 7).toInt(), 7);
    node->setString("n", "12");
    // The text 12 becomes an int because the default 0 is an int.
    EXPECT_EQ(qel::variantFromNode(node.get(), "n", 0), QVariant(12));
    node->setString("bad", "twelve");
    // Text that cannot become the default's type yields the default itself.
    EXPECT_EQ(qel::variantFromNode(node.get(), "bad", 3), QVariant(3));
    // An invalid target type gives an invalid variant even for usable text.
    EXPECT_FALSE(qel::variantFromString("x", QVariant::Invalid).isValid());
    EXPECT_EQ(qel::variantFromString("x", QVariant::String), QVariant("x"));
}
