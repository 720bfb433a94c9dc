/*
 * Tests EventFilter, a QObject filter that runs named general filters in the order they were added
 * and stops at the first one that returns true. It also covers the debug logging that is chosen by
 * flags and by white and black lists of event types. XFilterQEvents holds those flags, the list
 * kind and the types, and can be saved to an XNode as one base64 attribute. LogCapture collects
 * the log lines so each test can check the exact text and level.
 */
#include "kit/PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/vistra/EventFilter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <memory>

using qel::EventFilter;
using qel::XFilterQEvents;

namespace {

// Counts the events Qt delivers to it.
class Receiver : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // Only User events are counted, so the other events Qt sends to a QObject cannot change
        // the count.
        if (e->type() == QEvent::User)
            ++delivered;
        // Passing every event on to the base class keeps Qt's default handling for the types this
        // receiver does not count.
        return QObject::event(e);
    }
    int delivered = 0;
};

} // namespace

TEST(EventFilter, FirstTrueFilterStopsTheChain)
{
    EventFilter filter;
    filter.setObjectName("chain");
    QStringList calls;
    // The three filters are added in the order a, b, c, and that is the order in which they are
    // asked.
    ASSERT_TRUE(filter.add_general_filter("a", [&](QObject *, QEvent *) { calls << "a"; return false; }));
    ASSERT_TRUE(filter.add_general_filter("b", [&](QObject *, QEvent *) { calls << "b"; return true; }));
    ASSERT_TRUE(filter.add_general_filter("c", [&](QObject *, QEvent *) { calls << "c"; return true; }));
    EXPECT_EQ(filter.size(), 3);

    QObject obj;
    QEvent event(QEvent::Timer);
    kit::LogCapture log;
    // The filter returns true because b swallowed the event, even though a passed it on.
    EXPECT_TRUE(filter.eventFilter(&obj, &event));
    EXPECT_EQ(calls, QStringList({"a", "b"}));
    // Exactly one FILTERED line appears, which shows that c, which would also return true, never
    // ran.
    EXPECT_EQ(log.count("FILTERED!"), 1);
    // The debug line names the filter by its object name and gives the event type's name and
    // number, Timer being 1 in QEvent::Type.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "EventFilter@chain => Timer (1), FILTERED!"));
}

TEST(EventFilter, InstalledFilterSwallowsOrPasses)
{
    EventFilter filter;
    bool swallow = true;
    filter.add_general_filter("gate", [&](QObject *, QEvent *e) { return swallow && e->type() == QEvent::User; });
    Receiver receiver;
    // Once installed, Qt calls eventFilter before Receiver::event, and a true result keeps the
    // event from ever reaching the receiver.
    receiver.installEventFilter(&filter);
    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &user);
    EXPECT_EQ(receiver.delivered, 0);
    // The lambda captures swallow by reference, so changing it changes the verdict without adding
    // the filter again.
    swallow = false;
    QCoreApplication::sendEvent(&receiver, &user);
    EXPECT_EQ(receiver.delivered, 1);
}

TEST(EventFilter, NamesRefusedAndRemoved)
{
    EventFilter filter;
    kit::LogCapture log;
    // An empty name is refused and logged as an error, and nothing is added.
    EXPECT_FALSE(filter.add_general_filter("", [](QObject *, QEvent *) { return true; }));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "EventFilter::add_general_filter, '' not a valid filter name"));
    EXPECT_TRUE(filter.add_general_filter("x", [](QObject *, QEvent *) { return true; }));
    // A duplicate name is refused and the first filter with that name is kept, which is why the
    // size stays 1.
    EXPECT_FALSE(filter.add_general_filter("x", [](QObject *, QEvent *) { return false; }));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "EventFilter::add_general_filter, 'x' already present"));
    EXPECT_EQ(filter.size(), 1);

    EXPECT_FALSE(filter.remove_general_filter(""));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "EventFilter::remove_general_filter, '' not a valid filter name"));
    // Removing a name that is not present fails and logs at error level; it does not pass
    // silently.
    EXPECT_FALSE(filter.remove_general_filter("y"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "EventFilter::remove_general_filter, 'y' not found !"));

    // Removing a present name takes that filter out, and the name may be used again.
    EXPECT_TRUE(filter.add_general_filter("z", [](QObject *, QEvent *) { return false; }));
    EXPECT_TRUE(filter.remove_general_filter("x"));
    EXPECT_EQ(filter.size(), 1);
    QObject obj;
    QEvent event(QEvent::Timer);
    // Only z is left, and z returns false, so no filter in the chain swallows the event.
    EXPECT_FALSE(filter.eventFilter(&obj, &event)) << "the swallowing filter is gone";
    EXPECT_TRUE(filter.add_general_filter("x", [](QObject *, QEvent *) { return true; }));
    EXPECT_TRUE(filter.eventFilter(&obj, &event));
}

TEST(EventFilter, NullArgumentsPass)
{
    EventFilter filter;
    filter.add_general_filter("all", [](QObject *, QEvent *) { return true; });
    QObject obj;
    QEvent event(QEvent::Timer);
    kit::LogCapture log;
    // A null object or a null event gives false before any filter runs, even though the "all"
    // filter would swallow everything.
    EXPECT_FALSE(filter.eventFilter(nullptr, &event));
    EXPECT_FALSE(filter.eventFilter(&obj, nullptr));
    EXPECT_TRUE(log.hasText("EventFilter::eventFilter, obj == nullptr"));
    EXPECT_TRUE(log.hasText("EventFilter::eventFilter, event == nullptr"));
}

// Which events are logged, by debug flags and lists.
TEST(EventFilter, LoggingSelection)
{
    // flags go to setDebug, white and black are the lists, type is the event sent, and logged says
    // whether any line at event level is expected.
    struct Row
    {
        const char *name;
        int flags;
        std::unordered_set<int> white;
        std::unordered_set<int> black;
        int type;
        bool logged;
    };
    // From the rows: flag 2 gives output, while flag 4 alone logs nothing. A non-empty white list
    // decides on its own and overrides the black list. The black list counts only when the white
    // list is empty, and with both lists empty nothing is logged.
    const Row rows[] = {
        {"white list hit", 2, {QEvent::Enter}, {}, QEvent::Enter, true},
        {"white list miss", 2, {QEvent::Enter}, {}, QEvent::Leave, false},
        {"white list wins over black", 2, {QEvent::Enter}, {QEvent::Enter}, QEvent::Enter, true},
        {"black list hit", 2, {}, {QEvent::Enter}, QEvent::Enter, false},
        {"black list miss", 2, {}, {QEvent::Enter}, QEvent::Leave, true},
        {"both lists empty", 2, {}, {}, QEvent::Enter, false},
        {"hierarchy without output", 4, {QEvent::Enter}, {}, QEvent::Enter, false},
        {"off", 0, {QEvent::Enter}, {}, QEvent::Enter, false},
    };
    for (const Row &row : rows) {
        EventFilter filter;
        filter.setObjectName("F");
        filter.setDebug(row.flags);
        filter.set_whiteList(row.white);
        filter.set_blackList(row.black);
        QObject obj;
        obj.setObjectName("main");
        QEvent event(static_cast<QEvent::Type>(row.type));
        kit::LogCapture log;
        filter.eventFilter(&obj, &event);
        // Only lines at event level are compared, so debug or error lines from the same call do
        // not matter.
        const QStringList lines = log.texts(qel::LOG_LEVEL_EVENT);
        EXPECT_EQ(!lines.isEmpty(), row.logged) << row.name;
        if (row.logged) {
            // For Enter, whose number is 10, the expected line is "EventFilter@F[0],
            // From:QObject@main, Enter (10)".
            EXPECT_EQ(lines, QStringList({QStringLiteral("EventFilter@F[0], From:QObject@main, %1 (%2)")
                                              .arg(row.type == QEvent::Enter ? "Enter" : "Leave")
                                              .arg(row.type)}))
                << row.name;
        }
    }
}

TEST(EventFilter, HierarchyLogsTheParentChainTopDown)
{
    EventFilter filter;
    filter.setObjectName("F");
    // Flag 2 turns on the output and flag 4 adds the parent chain.
    filter.setDebug(2 | 4);
    filter.set_whiteList({QEvent::Enter});
    QObject top;
    top.setObjectName("top");
    QObject middle(&top);
    QObject leaf(&middle);
    leaf.setObjectName("leaf");
    QEvent event(QEvent::Enter);
    kit::LogCapture log;
    filter.eventFilter(&leaf, &event);
    std::vector<std::pair<unsigned, QString>> got;
    for (const kit::LogLine &line : log.lines())
        if (line.level & qel::LOG_LEVEL_EVENT)
            got.emplace_back(line.indentation, line.text);
    // The chain is logged from the topmost ancestor down, each level indented by 4 more. middle
    // has no object name, so it shows only as "QObject", and the leaf comes last with "From:" and
    // the event.
    const std::vector<std::pair<unsigned, QString>> expected = {
        {0, "EventFilter@F[0]"}, {4, "QObject@top"}, {8, "QObject"}, {12, "From:QObject@leaf => Enter (10)"}};
    EXPECT_EQ(got, expected);
}

TEST(EventFilter, WhatYouSee)
{
    EventFilter filter;
    XFilterQEvents fresh = filter.get_what_you_see();
    // A fresh filter reports debug 0, a white list kind and no types.
    EXPECT_EQ(fresh.debugOutput.load(), 0);
    EXPECT_TRUE(fresh.flagWhiteList.load());
    EXPECT_TRUE(fresh.types.empty());

    XFilterQEvents black;
    black.debugOutput = 2;
    black.flagWhiteList = false;
    black.types = {QEvent::Paint, QEvent::Timer};
    // With flagWhiteList false the types go to the black list and the white list is emptied;
    // debugOutput 2 turns isDebug on.
    filter.set_what_you_see(black);
    EXPECT_TRUE(filter.get_whiteList().empty());
    EXPECT_EQ(filter.get_blackList(), black.types);
    EXPECT_TRUE(filter.isDebug());

    // Switched off, the lists stay and are reported again.
    XFilterQEvents off;
    // A default XFilterQEvents sets debug to 0 but keeps the black list, and it is reported with
    // flagWhiteList false because the held list is a black one.
    filter.set_what_you_see(off);
    EXPECT_FALSE(filter.isDebug());
    const XFilterQEvents seen = filter.get_what_you_see();
    EXPECT_EQ(seen.debugOutput.load(), 0);
    EXPECT_FALSE(seen.flagWhiteList.load());
    EXPECT_EQ(seen.types, black.types);

    XFilterQEvents white;
    // 6 is 2|4, so the hierarchy output is on as well. flagWhiteList keeps its default of true, so
    // the types go to the white list and the black list is cleared.
    white.debugOutput = 6;
    white.types = {QEvent::Enter};
    filter.set_what_you_see(white);
    EXPECT_EQ(filter.get_whiteList(), white.types);
    EXPECT_TRUE(filter.get_blackList().empty());
    EXPECT_TRUE(filter.isDebugHierarchy());
}

TEST(EventFilter, ShowFilter)
{
    EventFilter filter;
    filter.setObjectName("K");
    filter.set_whiteList({QEvent::Enter});
    kit::LogCapture log;
    // At debug level show_filter writes the name line, then the active list kind with its count in
    // brackets, then one line per type name.
    filter.show_filter(2);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG), QStringList({"EventFilter@K [0]", "Debug Output WhiteList [1]", "Enter"}));
}

TEST(XFilterQEvents, NodeRoundTrip)
{
    std::unique_ptr<qel::XNode> node(qel::XNode::createRoot("QEventsDebug"));
    XFilterQEvents saved;
    saved.debugOutput = 6;
    saved.flagWhiteList = false;
    saved.types = {QEvent::Enter, QEvent::Leave, QEvent::Paint};
    // toNode writes the whole state into one base64 attribute, which the assert checks for.
    saved.toNode(node.get());
    ASSERT_TRUE(node->hasAttribute("base64"));

    XFilterQEvents loaded;
    loaded.fromNode(node.get());
    EXPECT_EQ(loaded.debugOutput.load(), 6);
    EXPECT_FALSE(loaded.flagWhiteList.load());
    EXPECT_EQ(loaded.types, saved.types);
    // debugOutput 6 contains 4, which isTreeConsole reports.
    EXPECT_TRUE(loaded.isTreeConsole());

    // Without types the ones held stay.
    XFilterQEvents none;
    none.debugOutput = 2;
    // none has no types and the default white list kind, so fromNode takes debugOutput and the
    // list kind from the node but keeps the types already held.
    none.toNode(node.get());
    loaded.fromNode(node.get());
    EXPECT_EQ(loaded.debugOutput.load(), 2);
    EXPECT_TRUE(loaded.flagWhiteList.load());
    EXPECT_EQ(loaded.types, saved.types);

    // Without the attribute nothing changes.
    std::unique_ptr<qel::XNode> empty(qel::XNode::createRoot("QEventsDebug"));
    // A node without the base64 attribute leaves every field as it was.
    loaded.fromNode(empty.get());
    EXPECT_EQ(loaded.debugOutput.load(), 2);
}

TEST(XFilterQEvents, DamagedValueChangesNothing)
{
    std::unique_ptr<qel::XNode> good(qel::XNode::createRoot("QEventsDebug"));
    XFilterQEvents some;
    some.debugOutput = 2;
    some.types = {1, 2, 3};
    some.toNode(good.get());
    const QString valid = good->getString("base64");
    // The decoded bytes are kept so that a cut-short but still valid base64 value can be built
    // from them.
    const QByteArray bytes = QByteArray::fromBase64(valid.toLatin1());

    // The damaged values are text that is not base64, an empty value, half of the valid text, the
    // valid bytes short by three, 3 MiB of 0xff, and a short hand-made byte value.
    const QString rows[] = {
        "garbage!!", "", valid.left(valid.size() / 2), QString::fromLatin1(bytes.left(bytes.size() - 3).toBase64()),
        QString::fromLatin1(QByteArray(3 * 1024 * 1024, '\xff').toBase64()),
        QString::fromLatin1(QByteArray::fromHex("00ffffffff").toBase64()),
    };
    for (const QString &text : rows) {
        std::unique_ptr<qel::XNode> node(qel::XNode::createRoot("QEventsDebug"));
        node->setString("base64", text);
        XFilterQEvents held;
        held.debugOutput = 4;
        held.flagWhiteList = false;
        held.types = {7};
        kit::LogCapture log;
        // Each damaged value must leave all three fields exactly as held before the call.
        held.fromNode(node.get());
        EXPECT_EQ(held.debugOutput.load(), 4) << text.left(40).toStdString();
        EXPECT_FALSE(held.flagWhiteList.load());
        EXPECT_EQ(held.types, std::unordered_set<int>({7}));
        // Each rejection logs exactly one line naming fromNode.
        EXPECT_EQ(log.count("XFilterQEvents::fromNode"), 1) << text.left(40).toStdString();
    }
}
