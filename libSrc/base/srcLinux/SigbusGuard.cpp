#include "qel/SigbusGuard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace qel {

namespace {

struct GuardFrame
{
    sigjmp_buf jump;
    GuardFrame *outer;
};

thread_local GuardFrame *t_frame = nullptr;
thread_local unsigned long t_faults = 0;

struct sigaction g_previous;
std::once_flag g_installOnce;

void onSigbus(int sig, siginfo_t *info, void *context)
{
    GuardFrame *frame = t_frame;
    if (frame) {
        ++t_faults;
        // The frame stays on the stack of the guarded run(); it pops itself.
        siglongjmp(frame->jump, 1);
    }
    // Not ours: behave as if we had never been installed.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // Default action: restore it and return, so the faulting access repeats
    // and ends the process as it would have without us.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGBUS, &dfl, nullptr);
}

void install()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onSigbus;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    std::memset(&g_previous, 0, sizeof g_previous);
    sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

bool SigbusGuard::run(Body body, void *context)
{
    if (!body)
        return false;
    std::call_once(g_installOnce, install);
    GuardFrame frame;
    frame.outer = t_frame;
    // The handler runs with SA_NODEFER and an empty mask, so the mask at the
    // fault is the mask here: no need to save it, which would cost a system
    // call on every guarded read.
    if (sigsetjmp(frame.jump, 0) != 0) {
        t_frame = frame.outer;
        return false;
    }
    t_frame = &frame;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    body(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_frame = frame.outer;
    return true;
}

unsigned long SigbusGuard::faultsCaught() { return t_faults; }

} // namespace qel
