// sorvik: the desktop file-search program. Everything after the hand-over to
// the GUI runtime is the start context "app".

#include "app/Main.h"

int main(int argc, char **argv, char **envp)
{
    return sorvik::main::run(argc, argv, envp);
}
