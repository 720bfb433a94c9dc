#pragma once

#include "qel/ArgsEnv.h"
#include "qel/BaseExport.h"
#include "qel/CommandLine.h"
#include "qel/KernelEvents.h"

#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

class QEvent;
class QObject;

namespace qel {

class XMem;
class XTree;

// Program, command and items of a kernel, for choosing and starting a context.
struct BASE_EXPORT StartTestParameter
{
    QString program;
    QString command;
    QVector<CommandLineItem> items;

    void show(unsigned indentation) const;
};

// The application kernel: process-wide facts every part of the framework may
// ask for, and the hand-over of work to the GUI thread. The application object
// derives from it (besides Qt's application class) and calls filterQelEvents
// first in its notify, so posted work runs while the GUI thread dispatches.
class BASE_EXPORT Kernel : public CommandLine
{
public:
    Kernel(int &argc, char **argv, char **envp = nullptr, bool insertPlaceholder = false);
    Kernel(const Kernel &) = default;
    Kernel &operator=(const Kernel &) = default;
    virtual ~Kernel();

    virtual QString toString() const = 0;
    virtual int execute();
    virtual QString getApplicationPath() const;
    virtual void quit();

    // The last constructed kernel (null before the first one).
    static Kernel *kernel() { return _kernel; }
    static std::uint32_t getMainThreadID() { return mainThreadID; }
    static QString companyName();
    static void setCompanyName(const QString &name);
    static void setRebootProgram(bool on) { atomicFlagReboot.store(on); }
    static bool isRebootProgram() { return atomicFlagReboot.load(); }
    static void set_debug_kernel_events(bool on) { KernelEvents::setDebug(on); }
    static bool is_debug_kernel_events() { return KernelEvents::isDebug(); }

    // On the GUI thread: runs the function at once (delay 0) or from a single-
    // shot timer after the delay (clamped to INT_MAX ms). On any other thread:
    // posts it to the application object; the delay is ignored. Functions
    // posted from one thread run in the order posted.
    static void runInGui(std::function<void()> function, std::uint64_t delayMs);

    // Hands data and a function taking it to the GUI thread: called at once on
    // the GUI thread, otherwise the data is moved into a posted event (the
    // caller's object is left empty). `name` names the operation in debug lines.
    template <typename T>
    static void move_to_main_thread(const char *name, T &data, std::function<void(T &&)> function)
    {
        if (isGuiThreadForHandOver(name)) {
            if (function)
                function(std::move(data));
            else
                KernelEventsLog::emptyFunction(name);
            return;
        }
        QMutexLocker lock(&mutexRunner);
        postToApplication(new QelKernelEvent<T>(std::move(data), std::move(function)));
    }

    // A memory block and a function taking it, handed over as above.
    static void move_mem_to_main_thread(XMem &&block, std::function<void(XMem &&)> function);
    // A value tree and a function taking it, handed over as above.
    static void move_tree_to_main_thread(XTree &&tree, std::function<void(XTree &&)> function);

    void show(unsigned indentation) const;

    // --- command-line half ------------------------------------------------
    // The kernel is also the parsed command line; toString(format) is its text.
    using CommandLine::toString;

    // The argument count and vector the kernel parsed (with "PlaceHolder"
    // inserted when asked); written once by the constructor, read-only after.
    static int argc;
    static char **argv;
    // The arguments and environment captured at start.
    static ArgsEnv &getArgsEnv() { return argsEnv; }
    static void setArgsEnv(const ArgsEnv &args) { argsEnv = args; }
    static void moveArgsEnv(const ArgsEnv &args) { argsEnv = args; }
    // Replaces the process by a new start with the captured arguments and
    // environment. Returns only when that fails: false, with an ERROR line.
    static bool rebootProgram();
    // This kernel's command: the name of the context to run.
    QString testName() const { return getCommand(); }
    // The command of the last constructed kernel; empty without one.
    static QString theTestName();
    StartTestParameter getStartTestParameter() const;
    void showArgcArgv(unsigned indentation) const;

protected:
    static QString getOrganization();
    static void setOrganization(const QString &name);
    // Runs a kernel event (types 9000 and 9100); other events pass untouched.
    // Always true; callers ignore the result.
    bool filterQelEvents(QObject *receiver, QEvent *event);

    static std::uint32_t mainThreadID;
    static Kernel *_kernel;
    static std::atomic<bool> atomicFlagReboot;
    static QString strCompanyName;
    static QMutex mutexRunner;
    static ArgsEnv argsEnv;

private:
    // Constructor steps for the command line: placeholder, class-wide
    // arguments, cmdMain, parsing and the captured arguments and environment.
    void initCommandLine(int &argCount, char **argVector, char **envp, bool insertPlaceholder);
    struct KernelEventsLog
    {
        static void emptyFunction(const char *name);
    };
    static bool isGuiThreadForHandOver(const char *name);
    static void postToApplication(KernelEvents *event);
};

namespace qt {

// True when there is no application object, else when the caller runs on the
// application object's thread.
BASE_EXPORT bool is_Gui_Thread();
BASE_EXPORT void run_in_Gui_Thread(std::function<void()> function, std::uint32_t delayMs = 0);

} // namespace qt
} // namespace qel
