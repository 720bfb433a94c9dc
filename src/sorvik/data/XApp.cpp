/*
 * Defines the launcher entry XApp as a typed tree whose fields live under the key_* names. A
 * default-constructed entry gets a random nine-character name, empty texts and three false flags;
 * the Empty tag leaves the tree bare, and construction from another tree or XApp copies it through
 * XType_App. Move assignment swaps the underlying maps and then relinks parents on both sides.
 * Reads can substitute environment variables in the stored text.
 */
#include "data/XApp.h"

#include "data/XType_App.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/MersenneTwister.h"

namespace sorvik {

// The attribute names an entry is stored under; renaming a key leaves existing entries' values
// unread.
const QString XApp::key_name = QStringLiteral("name");
const QString XApp::key_title = QStringLiteral("title");
const QString XApp::key_path = QStringLiteral("path");
const QString XApp::key_iconPath = QStringLiteral("iconPath");
const QString XApp::key_arguments = QStringLiteral("arguments");
const QString XApp::key_enviro = QStringLiteral("enviro");
const QString XApp::key_workingDir = QStringLiteral("workingDir");
const QString XApp::key_toolTip = QStringLiteral("toolTip");
const QString XApp::key_flagEnabled = QStringLiteral("flagEnabled");
const QString XApp::key_flagTerminal = QStringLiteral("flagTerminal");
const QString XApp::key_flagTermWinOpen = QStringLiteral("flagTermWinOpen");
const QString XApp::key_flagShowOutput = QStringLiteral("flagShowOutput");

qel::XAtomic<bool> XApp::atomicFlagDebug{false};

XApp::XApp()
{
    // The name is nine characters from the process-wide generator; the setters then give each
    // other text key an empty value and the terminal and output flags false, so a new entry has
    // all these keys present.
    set_name(QString::fromLatin1(qel::MersenneTwister::processWide.randString(9)));
    set_path(QString());
    set_iconPath(QString());
    set_title(QString());
    set_workingDir(QString());
    set_arguments(QString());
    set_toolTip(QString());
    set_enviro(QString());
    set_flagTerminal(false);
    set_flagTermWinOpen(false);
    set_flagShowOutput(false);
}

XApp::XApp(Empty) {}

XApp::XApp(const qel::XTree &tree) { assign_from_tree(tree); }

// Starts from an empty base and copies through assign_from_tree, so a copy goes through XType_App
// like construction from any tree.
XApp::XApp(const XApp &other) : qel::XTree() { assign_from_tree(other); }

XApp::XApp(XApp &&other) noexcept : qel::XTree(std::move(other)) {}

XApp &XApp::operator=(XApp &&other) noexcept
{
    if (qel::XObject::is_debug())
        qel::logTest("XApp::operator=, MOVE");
    // After the swap other holds this entry's former fields, so both trees relink their children;
    // a self-move keeps the fields and only relinks.
    if (&other != this)
        getMap().swap(other.getMap());
    set_parent_recursive();
    other.set_parent_recursive();
    return *this;
}

XApp::~XApp()
{
    if (atomicFlagDebug)
        qel::logTest("XApp::~XApp");
}

void XApp::assign_from_tree(const qel::XTree &tree)
{
    // Copying a tree into itself returns at once and changes nothing.
    if (&tree == this)
        return;
    tree.copy(*this, XType_App::instance());
}

QString XApp::get_value(const QString &key, bool replace) const
{
    // A missing key reads as an empty text; with replace, replaceEnv rewrites the text before it
    // is returned.
    const QString text = get<QString>(key, QString());
    return replace ? qel::replaceEnv(text) : text;
}

// Compares the raw stored name exactly, without environment replacement.
bool XApp::is_name(const QString &name) const { return get_name(false) == name; }

// Logs the fields with environment replacement applied and flags spelled true or false, four
// columns deeper than the name line.
void XApp::show(unsigned indentation) const
{
    auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    const unsigned in = indentation + 4;
    qel::logDebugIndented(indentation, "XApp@$", get_name(true));
    qel::logDebugIndented(in, "title:'$'", get_title(true));
    qel::logDebugIndented(in, "path:'$'", get_path(true));
    qel::logDebugIndented(in, "icon_path:'$'", get_iconPath(true));
    qel::logDebugIndented(in, "is_flag_terminal:'$'", flag(is_flagTerminal()));
    qel::logDebugIndented(in, "is_flag_keep_term_open:'$'", flag(is_flagTermWinOpen()));
    qel::logDebugIndented(in, "is_flag_show_output:'$'", flag(is_flagShowOutput()));
    qel::logDebugIndented(in, "environment:'$'", get_enviro(true));
    qel::logDebugIndented(in, "arguments:'$'", get_arguments(true));
    qel::logDebugIndented(in, "working_dir:'$'", get_workingDir(true));
    qel::logDebugIndented(in, "toolTip:'$'", get_toolTip(true));
}

} // namespace sorvik
