/*
 * Creates, loads and saves the program's XML configuration, whose root is a Qelvane node.
 * getCreateNodeConfig is the entry point for reading. It keeps an existing file only when the file
 * parses to a Qelvane root named Qelvane::strConfigName, QEL_NEW_CONFIG is not set, the root is
 * not marked initial and the always-default flag is off. Otherwise it renames an existing regular
 * file to .bak and writes a default tree from createDefaultConfig in its place.
 * createDefaultConfig needs the global actions mapper set beforehand through
 * setActionsMapperGlobal, and the caller owns each returned root.
 */
#include "qel/vistra/VistraTesting.h"

#include "VistraInit_p.h"

#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/QelVersion.h"
#include "qel/XCalendarUTC.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qel {

namespace {

void printLine(const QString &text)
{
    // Does not flush; callers flush stdout at the points where output must appear.
    std::printf("%s\n", text.toLocal8Bit().constData());
}

const QString kStars40 = QString(40, QLatin1Char('*'));

} // namespace

void vistraInit::defaultActionsMapper(XNode *nActions)
{
    // Each row becomes one Action child, with its key text parsed and stored again in portable
    // form.
    static const char *const table[][2] = {
        {"qel.tools.log.clear", "Ctrl+Alt+C"},
        {"qel.tools.log.console", "Ctrl+K"},
        {"qel.tools.log.line.debug", "Ctrl+D"},
        {"qel.tools.log.line.info", "Ctrl+I"},
        {"qel.tools.log.window.pause", "Ctrl+Space"},
        {"qel.tools.log.window.toggle", "Ctrl+L"},
        {"qel.tools.stats", "Ctrl+P"},
        {"qel.win.about", "Alt+A"},
        {"qel.win.close", "Esc"},
        {"qel.win.debug", "Ctrl+Shift+D"},
        {"qel.win.fullScreen.toggle", "Ctrl+Shift+F"},
        {"qel.win.help", "F1"},
        {"qel.win.panel.drawLines", "Ctrl+Alt+P"},
    };
    for (const auto &row : table) {
        // Children of one type without names: added directly, no sibling name test.
        XNode *action = nActions->createNode(QStringLiteral("Action"));
        action->setString(QStringLiteral("name"), QString::fromLatin1(row[0]));
        action->setString(QStringLiteral("keySequence"),
            QKeySequence(QString::fromLatin1(row[1])).toString(QKeySequence::PortableText));
    }
}

namespace {

// Keeps the file that is about to be replaced beside it, so no setting is lost.
void backUp(const QString &path)
{
    // The old backup is removed first because QFile::rename does not replace an existing file; if
    // the rename still fails, this is logged and the original stays where it is.
    const QString backup = path + QStringLiteral(".bak");
    QFile::remove(backup);
    if (QFile::rename(path, backup))
        printLine(QStringLiteral("****** previous file kept as '%1'").arg(backup));
    else
        logError("VistraTesting::getCreateNodeConfig, cannot keep '$' as '$'", path, backup);
}

} // namespace


// The header written into a newly created file; headerSave gives the one written on later saves.
QString VistraTesting::headerInitial()
{
    XCalendarUTC now;
    now.fromNow();
    return QStringLiteral("Basic * Configuration of qelvane / %1 \nInitial * date:%2 (UTC)")
        .arg(QCoreApplication::applicationName(), now.toString());
}

QString VistraTesting::headerSave()
{
    XCalendarUTC now;
    now.fromNow();
    return QStringLiteral("Basic Configuration of Qelvane / %1 \nDate:%2 (UTC)")
        .arg(QCoreApplication::applicationName(), now.toString());
}

void VistraTesting::setActionsMapperGlobal(std::function<void(XNode *)> mapper)
{
    // Stored for createDefaultConfig, which calls it with the new ActionsGlobal node.
    actionsMapperGlobal = std::move(mapper);
}

void VistraTesting::setAlwaysDefaultConfig()
{
    // Nothing here clears the flag again, so from now on every load replaces the file with the
    // default configuration.
    vistraInit::atomicFlagAlwaysDefaultConfig.store(true);
}

bool VistraTesting::isAlwaysDefaultConfig()
{
    return vistraInit::atomicFlagAlwaysDefaultConfig.load();
}

QString VistraTesting::getAppPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // If the folder cannot be created, the process ends through _Exit(1) after a 3 s pause.
    if (!QDir().mkpath(dir)) {
        printLine(QStringLiteral("VistraTesting::getAppPath, '%1'").arg(dir));
        std::fflush(stdout);
        xSleep(3000);
        std::_Exit(1);
    }
    return dir;
}

QString VistraTesting::getAppConfigPath()
{
    // For example: <app local data>/<application>-config.xml.
    return getAppPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-config.xml");
}

Qelvane *VistraTesting::createDefaultConfig()
{
    // A default tree cannot be built without the mapper that fills in the global actions.
    if (!actionsMapperGlobal)
        nullPointerHandling(__FILE__, __LINE__, "VistraTesting::actionsMapperGlobal == NULL");
    auto *root = new Qelvane;
    root->setType(QStringLiteral("Qelvane"));
    if (!Qelvane::strConfigName.isEmpty())
        root->setString(QStringLiteral("name"), Qelvane::strConfigName);
    root->setDouble(QStringLiteral("version"), QelVersion::getVersionNumber());
    root->setInt(QStringLiteral("fontScale"), 100);

    // The application node is named after the application name and holds the font, logger and
    // global actions sections.
    XNode *app = root->createNode(application_name());
    XNode *mono = app->createNode(QStringLiteral("MonoFontEverywhere"));
    mono->setString(QStringLiteral("monoFont"), QStringLiteral("Source Code Pro"));
    mono->setString(QStringLiteral("size"), QStringLiteral("10"));
    mono->setBool(QStringLiteral("antialias"), true);
    mono->setBool(QStringLiteral("enabled"), false);
    XNode *logger = app->createNode(QStringLiteral("Logger"));
    logger->setUInt(QStringLiteral("BitMask"), 8190);
    logger->createNode(QStringLiteral("AppenderTerminal"))->setBool(QStringLiteral("enabled"), true);
    XNode *file = logger->createNode(QStringLiteral("AppenderFile"));
    file->setBool(QStringLiteral("enabled"), false);
    file->setString(QStringLiteral("dir"), getAppPath());
    file->setString(QStringLiteral("file"), QStringLiteral("log-") + application_name() + QStringLiteral(".txt"));
    file->setUInt(QStringLiteral("maxLen"), 0);
    actionsMapperGlobal(app->createNode(QStringLiteral("ActionsGlobal")));
    return root;
}

Qelvane *VistraTesting::getCreateNodeConfig(const QString &path)
{
    const bool forced = isEnv(QStringLiteral("QEL_NEW_CONFIG"));
    const QFileInfo info(path);
    if (info.exists()) {
        CreatorNodesQelTest creator;
        // A path that exists but is not a file, such as a folder, parses to nothing and is handled
        // like a file without a Qelvane root.
        std::unique_ptr<XNode> parsed(info.isFile() ? XNode::parseFile(path, &creator) : nullptr);
        Qelvane *root = dynamic_cast<Qelvane *>(parsed.get());
        const QString name = root ? root->getString(QStringLiteral("name")) : QString();
        if (!root) {
            printLine(kStars40);
            printLine(QStringLiteral("****** FILE %1").arg(path));
            printLine(QStringLiteral("****** no <Qelvane> root, Congiguration '%1' created").arg(Qelvane::strConfigName));
            printLine(kStars40);
        } else if (name != Qelvane::strConfigName || forced) {
            printLine(kStars40);
            printLine(QStringLiteral("****** FILE %1").arg(path));
            if (forced) {
                printLine(QStringLiteral("****** Congiguration '%1' overwrite").arg(Qelvane::strConfigName));
            } else {
                printLine(QStringLiteral("****** OLD Congiguration '%1' ").arg(name));
                printLine(QStringLiteral("****** NEW Congiguration '%1' ").arg(Qelvane::strConfigName));
            }
            printLine(kStars40);
        } else if (!root->is_initial_state() && !isAlwaysDefaultConfig()) {
            parsed.release();
            return root;
        }
        // The parsed tree is deleted before the file is renamed to its backup.
        parsed.reset();
        if (info.isFile())
            backUp(path);
    } else {
        printLine(kStars40);
        printLine(QStringLiteral("****** FILE %1").arg(path));
        printLine(QStringLiteral("****** NEW Congiguration '%1' ").arg(Qelvane::strConfigName));
        printLine(kStars40);
    }

    printLine(QStringLiteral("valid config <Qelvane> does not exist - create default config"));
    Qelvane *root = createDefaultConfig();
    std::fflush(stdout);
    root->show_pure_console(8);
    // A failed save is only logged; the default root is still returned and used.
    if (!root->saveNodeToXml(path, headerInitial()))
        logError("VistraTesting::getCreateNodeConfig, cannot save '$'", path);
    // The new root knows its file, so the configuration folder is found from it.
    root->setFile(QFileInfo(path).absoluteFilePath());
    if (hasEnv(QStringLiteral("CONSOLEONLY")))
        printLine(QStringLiteral("Basic Config of '%1' saved at '%2'").arg(application_name(), path));
    std::fflush(stdout);
    return root;
}

bool VistraTesting::saveWithSwitches(XNode *root, XNode *app, const QString &path)
{
    // Stores the current debug, layout and style switches on the application node, so the next
    // start can read them back.
    app->setBool(QStringLiteral("QELDEBUG_EVENT"), XTools::isDebug());
    app->setBool(QStringLiteral("QELDEBUG_DRAW_LAYOUT"), XPanel::atomicFlagDrawDebugRect);
    app->setString(QStringLiteral("QELSTYLE"), KernelGUI::qelStyleNew());
    if (root->saveNodeToXml(path, headerSave()))
        return true;
    logError("VistraTesting, saving the configuration '$' failed, the previous file is kept", path);
    return false;
}

bool VistraTesting::saveConfig()
{
    KernelGUI *kernel = KernelGUI::kernelGui();
    // The kernel's "cfg" value wins, with the application config path as the fallback.
    const QString path = kernel->getString(QStringLiteral("cfg"), getAppConfigPath());
    // Reading goes through the same checks as at startup, so an invalid file is replaced by the
    // default first and then saved with the switches.
    std::unique_ptr<Qelvane> root(getCreateNodeConfig(path));
    if (!root)
        nullPointerHandling(__FILE__, __LINE__, "qelvane == NULL");
    XNode *app = root->query(QCoreApplication::applicationName());
    if (!app) {
        printLine(QStringLiteral("node <XApplication> not found below root node"));
        return false;
    }
    return saveWithSwitches(root.get(), app, path);
}

} // namespace qel
