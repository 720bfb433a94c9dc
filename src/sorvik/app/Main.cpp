/*
 * Prepares the process and hands control to the GUI runtime. run installs the memory-alarm handler
 * and the Qt message handler, registers the library, and sets environment variables and the time
 * zone. It then hooks lang_ini and XCloseAfter::install into the runtime's configuration and puts
 * the "app" context in front of bare keys before calling the standard runtime. The runtime calls
 * lang_ini back later, and it needs the root node to be a Qelvane. messageOutput writes each Qt
 * message as the single line messageLine builds.
 */
#include "app/Main.h"

#include "app/Version.h"
#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/MemoryAllocator.h"
#include "qel/Platform.h"
#include "qel/QelLibraries.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/xformat.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XCloseAfter.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XTools.h"

#include <QDir>

#include <cstdio>
#include <ctime>
#include <vector>

namespace sorvik {

namespace main {

namespace {

const unsigned kLibraryId = 2070;

} // namespace

QByteArray messageLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const char *kind = nullptr;
    switch (type) {
    case QtDebugMsg: kind = "Debug"; break;
    case QtWarningMsg: kind = "Warning"; break;
    case QtCriticalMsg: kind = "Critical"; break;
    case QtFatalMsg: kind = "Fatal"; break;
    case QtInfoMsg: kind = "Info"; break;
    }
    // A type the switch does not list leaves kind null, and the empty result makes messageOutput
    // drop the message.
    if (!kind)
        return QByteArray();
    // The message is outside text: it is an argument, never the format.
    return QByteArray(kind) + ": " + message.toLocal8Bit() + " (" + QByteArray(context.file ? context.file : "") + ':'
        + QByteArray::number(context.line) + ", " + QByteArray(context.function ? context.function : "") + ")\n";
}

void messageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = messageLine(type, context, message);
    if (line.isEmpty())
        return;
    // Written straight to stderr and flushed at once, so a line already written is not left in a
    // buffer if the process dies next.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void set_env_variables()
{
    qel::setEnv(QStringLiteral("SORVIK_VERSION"), strVersion);
    qel::setEnv(QStringLiteral("BUILD_DATE"), strBuildDate);
    qel::setEnv(QStringLiteral("BUILD_TIME"), strBuildTime);
    const QString exeDir = qel::get_exe_path(false);
    QDir dir;
    // QDir::cd changes only this local object, not the working folder, so this step only checks
    // that exeDir can be entered and logs when it cannot.
    if (!dir.cd(exeDir))
        qel::Logger::printToCout(qel::xformat("main::set_env_variables - tried to cd to dir <<<$>>> did not work!", exeDir));
    qel::setEnv(QStringLiteral("OS"), QStringLiteral("LINUX"));
    // Only when QEL_WINDOWS_DEVELOP is unset or empty is QT_PLUGIN_PATH pointed at the plugins
    // folder beside the executable.
    if (qel::getEnv(QStringLiteral("QEL_WINDOWS_DEVELOP")).isEmpty())
        qel::setEnv(QStringLiteral("QT_PLUGIN_PATH"), qel::xformat("$/plugins", exeDir));
}

void keep_time_zone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // tzset after setting TZ makes the C library load the named zone now.
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

bool lang_ini(qel::KernelGUI &kernel)
{
    qel::XTools::set_lang_path(QStringLiteral(":/sk/lang/lang.xml"));
    // The root must be a Qelvane; a null result goes to nullPointerHandling.
    auto *root = dynamic_cast<qel::Qelvane *>(qel::KernelGUI::kernelGui()->getNodeRoot());
    if (!root)
        qel::nullPointerHandling(__FILE__, __LINE__, "root == NULL");
    qel::XNode::atomicWriteFullEmptyTags = true;
    qel::XTools::lang_ini(true);
    // The stored language first; a "--lang" key below overrides it for this run.
    qel::XTools::set_lang(root->get_lang());
    // "--lang de" on the command line speaks German in this run only; a
    // language the table lacks leaves the stored one.
    const QString asked = kernel.getString(QStringLiteral("lang"));
    if (!asked.isEmpty())
        qel::XTools::set_lang(asked);
    // Always succeeds.
    return true;
}

int run(int argc, char **argv, char **envp)
{
    qel::signal_handler_memory_alarm();
    qInstallMessageHandler(messageOutput);
    qel::QelLibraries::addLib(kLibraryId, "SORVIK");
    set_env_variables();
    keep_time_zone();
    // Set counts, even empty (qel::hasEnv asks for a value).
    if (qEnvironmentVariableIsSet("QELALWAYS"))
        qel::KernelGUI::set_generate_config_always();
    qel::KernelGUIConfig::lang_ini = lang_ini;
    qel::KernelGUIConfig::extraInitialization = qel::XCloseAfter::install;
    qel::setEnv(QStringLiteral("NOCONSOLE"), QStringLiteral("true"));
    // The command line takes its first argument as the context; "sorvik --file x"
    // names none, so the start context goes in front of the keys.
    std::vector<char *> args(argv, argv + argc);
    // A writable array, as argv entries are char *; static keeps it alive for the whole runtime
    // call.
    static char appContext[] = "app";
    // "sorvik --file x" becomes "sorvik app --file x"; "sorvik app ..." and a run with no
    // arguments stay as they are.
    if (argc > 1 && argv[1] && argv[1][0] == '-')
        args.insert(args.begin() + 1, appContext);
    // The argument array ends with a null entry, and the count passed leaves that entry out.
    args.push_back(nullptr);
    return qel::XRuntime::runStandard(static_cast<int>(args.size() - 1), args.data(), envp, QStringLiteral("qelvane"),
        QStringLiteral("app"));
}

} // namespace main

} // namespace sorvik
