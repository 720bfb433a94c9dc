#pragma once

#include "qel/QelTestFramework.h"
#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qel {

class KernelGUI;
class Qelvane;
class XNode;

// The framework object of a GUI run (the console test framework over the
// application object) and the static routines of the run: configuration file,
// logger set-up and the start paths.
class VISTRA_EXPORT VistraTesting : public QelTestFramework
{
public:
    explicit VistraTesting(KernelGUI &kernel);
    ~VistraTesting() override;

    // ---- configuration file ---------------------------------------------
    // An accepted root read from the path, or a new default tree saved there.
    // A file that is replaced is first kept as <path>.bak.
    static Qelvane *getCreateNodeConfig(const QString &path);
    static Qelvane *createDefaultConfig();
    // <application-local data>/<app>-config.xml; creates the folder.
    static QString getAppConfigPath();
    static QString getAppPath();
    // Reads the file again, writes the three switches into its program node
    // and saves it; the tree in memory is not saved.
    static bool saveConfig();
    // Writes the three switches into the program node and saves the tree to the path.
    static bool saveWithSwitches(XNode *root, XNode *app, const QString &path);
    static void setActionsMapperGlobal(std::function<void(XNode *)> mapper);
    static void setAlwaysDefaultConfig();
    static bool isAlwaysDefaultConfig();

    // The first-creation and the later-save comment headers.
    static QString headerInitial();
    static QString headerSave();

    static std::function<void(XNode *)> actionsMapperGlobal;

    // ---- the run --------------------------------------------------------
    // Creates the application object and runs the GUI or the console path.
    static int mainTest(int argc, char **argv, char **envp, bool ask, const QStringList &headerLines);
    static int mainTest(KernelGUI &kernel, bool ask, const QStringList &headerLines);
    static int mainTestConsole(KernelGUI &kernel, bool ask, const QStringList &headerLines);
    // Logger from the program's "Logger" node (null: console, all levels).
    static void setupLogger(VistraTesting &framework, XNode *nLogger, const QStringList &headerLines);

    // Adds an appender this run owns; the run deletes it after the logger stopped.
    void addOwnedAppender(Appender *appender);
    // Stops the logger and deletes the run's appenders.
    void quitLogger();

private:
    QList<Appender *> m_owned;
};

} // namespace qel
