#include "kit/StatCalls.h"

#include <atomic>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

std::atomic<std::int64_t> g_statCalls{0};
thread_local std::int64_t t_statCalls = 0;

void counted()
{
    g_statCalls.fetch_add(1, std::memory_order_relaxed);
    ++t_statCalls;
}

// The C library's own function of that name, looked up on the first call
// (threads that race to it find the same one).
template <typename F> F libcCall(std::atomic<F> &cached, const char *name)
{
    F f = cached.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
        cached.store(f, std::memory_order_release);
    }
    return f;
}

} // namespace

// Interposed for the whole test program: each counts, for the program and for
// the calling thread, then does what the C library does. They must be seen
// from the libraries, whatever visibility the program's other code is built
// with.
#define KIT_INTERPOSED __attribute__((visibility("default")))

extern "C" {

KIT_INTERPOSED int stat(const char *path, struct stat *buf)
{
    static std::atomic<int (*)(const char *, struct stat *)> real{nullptr};
    counted();
    return libcCall(real, "stat")(path, buf);
}

KIT_INTERPOSED int lstat(const char *path, struct stat *buf)
{
    static std::atomic<int (*)(const char *, struct stat *)> real{nullptr};
    counted();
    return libcCall(real, "lstat")(path, buf);
}

KIT_INTERPOSED int stat64(const char *path, struct stat64 *buf)
{
    static std::atomic<int (*)(const char *, struct stat64 *)> real{nullptr};
    counted();
    return libcCall(real, "stat64")(path, buf);
}

KIT_INTERPOSED int lstat64(const char *path, struct stat64 *buf)
{
    static std::atomic<int (*)(const char *, struct stat64 *)> real{nullptr};
    counted();
    return libcCall(real, "lstat64")(path, buf);
}

KIT_INTERPOSED int fstatat(int dir, const char *path, struct stat *buf, int flags)
{
    static std::atomic<int (*)(int, const char *, struct stat *, int)> real{nullptr};
    counted();
    return libcCall(real, "fstatat")(dir, path, buf, flags);
}

KIT_INTERPOSED int fstatat64(int dir, const char *path, struct stat64 *buf, int flags)
{
    static std::atomic<int (*)(int, const char *, struct stat64 *, int)> real{nullptr};
    counted();
    return libcCall(real, "fstatat64")(dir, path, buf, flags);
}

KIT_INTERPOSED int statx(int dir, const char *path, int flags, unsigned int mask, struct statx *buf)
{
    static std::atomic<int (*)(int, const char *, int, unsigned int, struct statx *)> real{nullptr};
    counted();
    return libcCall(real, "statx")(dir, path, flags, mask, buf);
}

} // extern "C"

namespace kit {

StatCalls::StatCalls()
    : m_start(g_statCalls.load(std::memory_order_relaxed))
    , m_startHere(t_statCalls)
{
}

// A helper thread's calls happen before the join that ended it, and so before
// any look after the join.
std::int64_t StatCalls::count() const
{
    return g_statCalls.load(std::memory_order_relaxed) - m_start;
}

std::int64_t StatCalls::onThisThread() const
{
    return t_statCalls - m_startHere;
}

} // namespace kit
