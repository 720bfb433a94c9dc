#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XProgramGUI.h"

#include <QColor>
#include <QString>

#include <functional>

namespace qel {

class LogMessage;
class TraditionalArgs;

// The entry of every GUI program: configuration file, scale factor, the
// application object, logger, the start context and the end of the run.
class VISTRA_EXPORT XRuntime : public XProgramGUI
{
public:
    using Visualisation = std::function<bool(const LogMessage *, QColor, QColor)>;

    // Returns the process exit code.
    static int runStandard(int argc, char **argv, char **envp, const QString &company, const QString &mainMethod,
        const char *helpText = nullptr);
    // Test entry: QELTESTING=X and the main method "dummy".
    static int runStandardTest(int argc, char **argv, char **envp, const QString &company,
        const char *helpText = nullptr);
    // The short form over a prepared argument set: no configuration or scaling steps.
    static int runStandard(TraditionalArgs &args, const QString &company, const QString &mainMethod,
        const char *helpText = nullptr);
    static int runStandardTest(TraditionalArgs &args, const QString &company, const char *helpText = nullptr);
    static XRuntime &getInstance(const QString &company);

    bool init(int argc, char **argv, char **envp, const QString &mainMethod);
    int mainMethod(int argc, char **argv, char **envp) override;

    // <user data>/<company>/<application>/<application>-config.xml, the folder created.
    static QString get_config_path(const QString &company);
    // The help text shown when the program gives none.
    static const char *defaultHelpText();

    static void set_log_Message_Visualisation(const Visualisation &hook);
    static Visualisation get_log_Message_Visualisation();
    static bool has_extra_Message_Visualisation();

private:
    XRuntime() = default;
    using XProgramGUI::init;

    // Read and set under its mutex only (the log window paints from it).
    static Visualisation logMsgVisualisation;
};

} // namespace qel
