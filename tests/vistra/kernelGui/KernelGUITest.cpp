/*
 * Tests the KernelGUI application object. It covers its identity, its event filter and style, and
 * the Testing and XTools nodes it builds under the program node, named after the running context.
 * It also covers the pruning of tool nodes and the text for application states. Further tests
 * check which of three sources decides each style and debug switch, and the fatal paths, which run
 * in child processes of the test binary. ProgramNodeScope gives each case a fresh configuration
 * tree and restores the command line afterwards.
 */
#include "KernelAccess.h"

#include "kit/PrintQString.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"

#include "qel/AppenderConsole.h"
#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QStyle>

using qel::KernelGUI;
using qel::XNode;

TEST(KernelGUI, IsTheApplicationObjectWithItsFilter)
{
    KernelGUI *app = KernelGUI::kernelGui();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app, qApp);
    EXPECT_EQ(app->toString(), "KernelGUI");
    ASSERT_NE(app->event_filter(), nullptr);
    EXPECT_EQ(app->event_filter()->objectName(), "KernelGUI");
    // Exactly one general filter, the key filter, is registered from the start.
    EXPECT_EQ(app->event_filter()->size(), 1) << "the key filter is registered";
    EXPECT_EQ(QApplication::style()->objectName().toLower(), "fusion");
}

TEST(KernelGUI, TestNodeNamedAfterTheRunningContext)
{
    // The context "preview.hex" gives node names with the dot turned into a dash and the requested
    // name appended after another dash.
    ProgramNodeScope scope(QStringLiteral("preview.hex"));
    KernelGUI *app = KernelGUI::kernelGui();
    XNode *node = app->getCreateNodeTest(QStringLiteral("a"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), "preview-hex-a");
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(node->parent()->getType(), "Testing");
    // The test node sits at App/Testing/preview-hex-a.
    EXPECT_EQ(node->parent()->parent(), scope.app);
    EXPECT_EQ(app->getCreateNodeTest(QStringLiteral("a")), node) << "a second call finds the same node";
    EXPECT_EQ(app->getNodeTest(QStringLiteral("a")), node);
    // Without a name the test node is named after the context alone.
    EXPECT_EQ(app->getCreateNodeTest()->getType(), "preview-hex");

    XNode *tools = app->getCreateNodeXTools(QStringLiteral("a"));
    EXPECT_EQ(tools->getType(), "XTools");
    EXPECT_EQ(tools->parent(), node);
    EXPECT_TRUE(app->hasNodeTools(QStringLiteral("a")));
    EXPECT_EQ(app->getCreateNodeApplication()->getType(), "Application");
    // The root is the Qelvane root that the scope created.
    EXPECT_EQ(app->getNodeRoot(), scope.app->root());
}

TEST(KernelGUI, MissingTestNodesWarnOnceAndGiveNull)
{
    ProgramNodeScope scope(QStringLiteral("preview.hex"));
    KernelGUI *app = KernelGUI::kernelGui();
    kit::LogCapture log;
    // Without a Testing node the lookup gives null and logs exactly one warning.
    EXPECT_EQ(app->getNodeXTools(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "KernelGUI::getNodeTest, nTesting == nullptr"));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 1);
    EXPECT_FALSE(app->hasNodeTools());

    scope.app->createNode(QStringLiteral("Testing"));
    log.clear();
    EXPECT_EQ(app->getNodeTest(QStringLiteral("b")), nullptr);
    // With Testing present but no preview-hex-b under it, a different warning names both nodes.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "KernelGUI::getNodeTest, n == nullptr, <Testing> <preview-hex-b> not found"));
}

TEST(KernelGUI, CheckRemoveEmptyToolsNode)
{
    struct Row
    {
        const char *name;
        // Each entry is a blank-separated list of key=value pairs that is set on the tool child
        // T<index>.
        QStringList attributes;   // one entry per tool child, "" for none
        QStringList kept;         // the types left, empty when the tool node goes
    };
    // From the rows: a child goes when enabled is false, even if visible is true, or when visible
    // is false or 0. When no child is left, the XTools node itself goes.
    const Row rows[] = {
        {"disabled and hidden go", {"enabled=false", "visible=false", "enabled=true", ""}, {"T2", "T3"}},
        {"visible true stays", {"visible=true", "visible=0"}, {"T0"}},
        {"all gone removes the tool node", {"enabled=false", "visible=false"}, {}},
        {"disabled but visible goes", {"enabled=false visible=true"}, {}},
    };
    for (const Row &row : rows) {
        ProgramNodeScope scope(QStringLiteral("ctx"));
        KernelGUI *app = KernelGUI::kernelGui();
        XNode *tools = app->getCreateNodeXTools();
        for (int i = 0; i < row.attributes.size(); ++i) {
            XNode *child = tools->createNode(QStringLiteral("T%1").arg(i));
            for (const QString &pair : row.attributes.at(i).split(' ', Qt::SkipEmptyParts))
                child->setString(pair.section('=', 0, 0), pair.section('=', 1));
        }
        app->checkRemoveEmptyToolsNode();
        // The XTools nodes are looked up under the test node again, after the pruning.
        const XNode::NodeList tests = app->getCreateNodeTest()->children_by_Type(QStringLiteral("XTools"));
        if (row.kept.isEmpty()) {
            EXPECT_TRUE(tests.isEmpty()) << row.name;
            continue;
        }
        ASSERT_EQ(tests.size(), 1) << row.name;
        QStringList types;
        for (XNode *child : tests.first()->children())
            types << child->getType();
        EXPECT_EQ(types, row.kept) << row.name;
    }
}

TEST(KernelGUI, AppStateText)
{
    EXPECT_EQ(KernelGUI::app_state_as_toString(Qt::ApplicationActive), "ACTIVE");
    // States are written in upper case and joined by " | ". An empty set of states gives an empty
    // string.
    EXPECT_EQ(KernelGUI::app_state_as_toString(Qt::ApplicationStates(Qt::ApplicationHidden) | Qt::ApplicationInactive), "HIDDEN | INACTIVE");
    EXPECT_EQ(KernelGUI::app_state_as_toString(Qt::ApplicationStates()), "");
}

namespace {

// Sets one switch's three sources: the environment variable, the command-line
// key and the program node's attribute (nullptr: absent).
void setSources(ProgramNodeScope &scope, const QString &name, const char *env, const char *key, const char *node)
{
    KernelGUI *app = KernelGUI::kernelGui();
    // fromString parses a whole command line whose first word is the context "ctx"; the key is
    // given as --NAME VALUE only when it is present.
    ASSERT_TRUE(app->fromString(key ? QStringLiteral("ctx --%1 %2").arg(name, key) : QStringLiteral("ctx")));
    if (env)
        qputenv(name.toLatin1().constData(), env);
    else
        qunsetenv(name.toLatin1().constData());
    // The attribute is set only when the row gives one, and each row gets a fresh scope, so no
    // earlier value is left on the node.
    if (node)
        scope.app->setString(name, node);
}

struct SwitchRow
{
    const char *env;
    const char *key;
    const char *node;
    const char *expected;
};

QString label(const SwitchRow &row)
{
    return QStringLiteral("env=%1 key=%2 node=%3").arg(row.env, row.key, row.node);
}

} // namespace

// The command-line key wins, else the program node's attribute, else the environment.
TEST(KernelGUI, StyleSwitch)
{
    const SwitchRow rows[] = {
        {"dark", "standard", "dark", "standard"},
        {"dark", nullptr, nullptr, "dark"},
        {"dark", nullptr, "standard", "standard"},
        {"dark", "blue", "standard", "standard"},   // an invalid key defers to the node
        {"dark", "blue", nullptr, ""},              // ... and without one there is no style
        {"blue", nullptr, nullptr, "blue"},         // the environment is taken unchecked
        {"blue", nullptr, "green", "blue"},         // an invalid attribute is ignored
        {nullptr, "dark", "standard", "dark"},
    };
    for (const SwitchRow &row : rows) {
        ProgramNodeScope scope;
        setSources(scope, "QELSTYLE", row.env, row.key, row.node);
        // setupQelStyle reads the three sources when it is called, so it has to come after
        // setSources.
        KernelGUI::kernelGui()->setupQelStyle();
        EXPECT_EQ(KernelGUI::qelStyle(), row.expected) << qPrintable(label(row));
        EXPECT_EQ(KernelGUI::qelStyleNew(), row.expected) << qPrintable(label(row));
        EXPECT_EQ(KernelGUI::isQelStyleDark(), QByteArray(row.expected) == "dark") << qPrintable(label(row));
    }
    // The environment variable and the style sheet are reset so that the tests that follow do not
    // start with a style left from these rows.
    qunsetenv("QELSTYLE");
    KernelGUI::kernelGui()->setStyleSheet(QString());
}

TEST(KernelGUI, DebugAndDrawLayoutSwitches)
{
    // The same order holds here: the key, then the node, then the environment. Only a true
    // spelling turns a switch on ("True" works as well), while "yes" gives off. With no sources at
    // all the switch is off.
    const SwitchRow rows[] = {
        {"true", nullptr, nullptr, "1"},
        {"True", nullptr, nullptr, "1"},
        {"yes", nullptr, nullptr, "0"},
        {"1", "false", nullptr, "0"},
        {"1", "false", "true", "0"},
        {"false", nullptr, "true", "1"},
        {"1", nullptr, "false", "0"},
        {nullptr, "true", "false", "1"},
        {nullptr, nullptr, nullptr, "0"},
    };
    for (const SwitchRow &row : rows) {
        // The expected text "1" or "0" becomes the bool both switches are compared with.
        const bool on = QByteArray(row.expected) == "1";
        {
            ProgramNodeScope scope;
            // Each switch is set up in a scope of its own, so its sources cannot affect the other
            // switch.
            setSources(scope, "QELDEBUG_EVENT", row.env, row.key, row.node);
            KernelGUI::kernelGui()->setupXToolsDebugFlag();
            EXPECT_EQ(qel::XTools::isDebug(), on) << "QELDEBUG_EVENT " << qPrintable(label(row));
        }
        {
            ProgramNodeScope scope;
            setSources(scope, "QELDEBUG_DRAW_LAYOUT", row.env, row.key, row.node);
            KernelGUI::kernelGui()->setupDrawLayout();
            EXPECT_EQ(bool(qel::XPanel::atomicFlagDrawDebugRect), on) << "QELDEBUG_DRAW_LAYOUT " << qPrintable(label(row));
        }
    }
    qunsetenv("QELDEBUG_EVENT");
    qunsetenv("QELDEBUG_DRAW_LAYOUT");
    // The switches are global, so they are set off again for the tests that follow.
    qel::XTools::setDebug(false);
    qel::XPanel::atomicFlagDrawDebugRect = false;
}

TEST(KernelGUI, DebugFrameWhiteUnderDarkStyle)
{
    for (const char *style : {"dark", "standard"}) {
        ProgramNodeScope scope;
        ASSERT_TRUE(KernelGUI::kernelGui()->fromString(QStringLiteral("ctx --QELSTYLE %1 --QELDEBUG_DRAW_LAYOUT true").arg(style)));
        KernelGUI::kernelGui()->setupQelStyle();
        KernelGUI::kernelGui()->setupDrawLayout();
        EXPECT_TRUE(qel::XPanel::atomicFlagDrawDebugRect);
        // The debug frame colour is white under the dark style and black otherwise.
        EXPECT_EQ(qel::XPanel::colFrameDebug, QByteArray(style) == "dark" ? QColor(Qt::white) : QColor(Qt::black)) << style;
    }
    // A scope without any sources sets up the style again before the globals are put back.
    ProgramNodeScope scope;
    KernelGUI::kernelGui()->setupQelStyle();
    qel::XPanel::atomicFlagDrawDebugRect = false;
    qel::XPanel::colFrameDebug = Qt::black;
    KernelGUI::kernelGui()->setStyleSheet(QString());
}

namespace {

// A Kernel that is not a KernelGUI, used to reach the fatal path of kernelGui.
struct PlainKernel : qel::Kernel
{
    PlainKernel(int &argc, char **argv)
        : qel::Kernel(argc, argv)
    {
    }
    QString toString() const override { return QStringLiteral("PlainKernel"); }
};

void startConsoleLogger()
{
    // The appender is static so that it outlives the logger's use of it, and it puts the child's
    // fatal message on the console output the parent reads.
    static qel::AppenderConsole console;
    qel::Logger *logger = qel::Logger::getLogger();
    logger->addAppender(&console);
    logger->startLogger();
}

// The fatal handlers pause before the exit: the children wait side by side.
[[maybe_unused]] const bool kKernelGuiFatalAhead = kit::runSelfAhead({
    "KernelGUIFatal.NoGuiKernel",
    "KernelGUIFatal.ProgramNodeNeeded",
    "KernelGUIFatal.RootMustBeQelvane"});

} // namespace

TEST(KernelGUIFatal, NoGuiKernel)
{
    if (kit::isChild()) {
        startConsoleLogger();
        // The argument values are static so they outlive the kernel, which was given a reference
        // to argc.
        static int argc = 1;
        static char name[] = "plain";
        static char *argv[] = {name, nullptr};
        static PlainKernel plain(argc, argv);
        KernelGUI::kernelGui();
        return;
    }
    // The parent runs this test alone in a child process and checks both its exit code and its
    // output.
    const kit::ChildResult result = kit::runSelf("KernelGUIFatal.NoGuiKernel");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("KernelGUI::kernelGui, NO GUI KERNEL FOUND - exit Application within 5 sec"))
        << result.out.constData();
}

TEST(KernelGUIFatal, ProgramNodeNeeded)
{
    if (kit::isChild()) {
        // No program node is installed in the child, so asking for the Application node fails on
        // the null program node.
        KernelGUI::kernelGui()->getCreateNodeApplication();
        return;
    }
    const kit::ChildResult result = kit::runSelf("KernelGUIFatal.ProgramNodeNeeded");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:nApp == NULL")) << result.out.constData();
}

TEST(KernelGUIFatal, RootMustBeQelvane)
{
    if (kit::isChild()) {
        // The root's type is "Other", not Qelvane, and getNodeRoot ends the process when the root
        // is not a Qelvane.
        XNode *root = XNode::createRoot(QStringLiteral("Other"));
        KernelAccess::install(root->createNode(QStringLiteral("App")));
        KernelGUI::kernelGui()->getNodeRoot();
        return;
    }
    const kit::ChildResult result = kit::runSelf("KernelGUIFatal.RootMustBeQelvane");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:qv == NULL")) << result.out.constData();
}
