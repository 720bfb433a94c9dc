#include "qel/Platform.h"

#include "qel/Logger.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace qel {

namespace {

constexpr std::size_t kNameBuffer = 2048;

std::atomic<bool> g_consoleHidden{false};

// The compiler's readable form of a type name, cut to the buffer the names
// have always fitted into; names that are not mangled come back as they are.
std::string demangledName(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    std::string text = (status == 0 && readable) ? std::string(readable.get()) : std::string(name);
    if (text.size() >= kNameBuffer)
        text.resize(kNameBuffer - 1);
    return text;
}

} // namespace

QString deMangle(const char *name, bool)
{
    if (!name)
        return QString();
    std::string text = demangledName(name);

    // A pointer mark ends the name at the last letter or digit before it.
    const std::size_t star = text.find('*');
    if (star != std::string::npos) {
        std::size_t i = star;
        while (i > 0 && !std::isalnum(static_cast<unsigned char>(text[i])))
            --i;
        if (i == 0)
            return QString::fromUtf8(text.c_str());
        text.resize(i + 1);
    }
    // The name proper follows the last blank, tab or colon.
    for (std::size_t i = text.size(); i-- > 1;) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == ':')
            return QString::fromUtf8(text.c_str() + i + 1);
    }
    return QString::fromUtf8(text.c_str());
}

QString deMangleFull(const char *name)
{
    if (!name)
        return QString();
    return QString::fromUtf8(demangledName(name).c_str());
}

void hideWindowsConsole()
{
    // A desktop program on Linux owns no console window; only the first call counts.
    g_consoleHidden.exchange(true);
}

bool isWindowsConsoleHidden() { return g_consoleHidden.load(); }

int getCurrentProcessID() { return static_cast<int>(::getpid()); }

QString getLastErrorMessage()
{
    const int error = errno;
    if (error == 0)
        return QStringLiteral("ERRNO == 0");
    if (error == ETIMEDOUT) {
        logWarn(" - da timeout ! -");
        logWarn(" - da timeout X ! -");
    }
    return QStringLiteral("WSAGetLastError:%1").arg(error);
}

QString get_exe_path(bool full)
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return QString();
    const QString path = QFile::decodeName(QByteArray(buffer, int(n)));
    if (full)
        return path;
    return QFileInfo(path).absolutePath();
}

bool convertToUTC(std::int64_t seconds, std::tm &result)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm broken{};
    if (!::gmtime_r(&t, &broken))
        return false;
    result = broken;
    return true;
}

bool convertToLocalTime(std::int64_t seconds, std::tm &result)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm broken{};
    if (!::localtime_r(&t, &broken))
        return false;
    result = broken;
    return true;
}

void adviseLargeBlock(void *p, std::uint64_t size)
{
    constexpr std::uint64_t hugePage = 2u << 20;
    if (!p || size < 4 * hugePage)
        return;
    // Only the whole pages inside the block.
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(p) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(p) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace qel
