// qelconsole: runs a registered context by name.
//
//   qelconsole                     lists the basic contexts
//   qelconsole all                 lists every context
//   qelconsole <filter>            lists the contexts whose names contain it
//   qelconsole <context> [--logLevel debug|test|info|warn|error]

#include "qel/XProgramConsole.h"

namespace {

const char HELP[] = "\n"
                    "qelconsole - runs a registered context by name\n"
                    "\n"
                    "usage\n"
                    " qelconsole                      lists the basic contexts\n"
                    " qelconsole all                  lists every context\n"
                    " qelconsole <filter>             lists the contexts whose names contain the filter\n"
                    " qelconsole <context> [--key value ...]\n"
                    "                                 runs the context; its result is the exit code\n"
                    "\n"
                    "command line arguments\n"
                    " --logLevel (debug | test | info | warn | error)\n"
                    " --logDir\n"
                    " --logFile\n"
                    " --logTrailler\n"
                    " --logRotate (second | minute | hour | day | month | year)\n"
                    " --help                          this text\n";

} // namespace

int main(int argc, char **argv, char **envp)
{
    return qel::XProgramConsole::runStandard(argc, argv, envp, "qelvane", "base.contexts", HELP);
}
