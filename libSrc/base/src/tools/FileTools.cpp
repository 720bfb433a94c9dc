/*
 * File system helpers built on Qt and POSIX. They cover existence and size tests, path shaping,
 * reading whole regular files, exclusive creation of temporary files and wildcard matching of
 * paths. is_text_file maps a file and checks its first 1024 bytes under a SIGBUS guard, with
 * checkHead doing the byte test. WildCardPattern compiles a pattern once into lowercase head,
 * middle and tail literals. pattern_match_wild_card keeps eight compiled patterns and the last
 * lowercased path per thread, so that repeated filtering neither recompiles nor lowercases again.
 * The name stored by set_application_name lives in detail::applicationName and takes precedence in
 * application_name.
 */
#include "qel/FileTools.h"

#include "FileTools_p.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/SigbusGuard.h"
#include "qel/XFileMapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Directories give false. QFileInfo follows symbolic links, so a link to a regular file counts
    // as a file.
    return info.exists() && info.isFile();
}

bool fileExists(const char *path)
{
    if (!path || !*path)
        return false;
    // The bytes go to the system as they are: a name that is not valid in
    // the local encoding would not survive a round trip through QString.
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

int64_t getFileLength(const QString &path)
{
    const QFileInfo info(path);
    // Gives -1 for an empty or missing path. A directory is not rejected and gives whatever size
    // QFileInfo reports.
    if (path.isEmpty() || !info.exists())
        return -1;
    return info.size();
}

QString getPureFilename(const QString &path) { return QFileInfo(path).fileName(); }

QString getRelPath(const QString &dir, const QString &path) { return QDir(dir).relativeFilePath(path); }

QString ensureNativePath(const QString &path) { return QDir::toNativeSeparators(path); }

QString getFileExtension(const QString &path, bool toLower)
{
    // The suffix is the text after the last dot of the file name: "a/b.tar.GZ" gives "GZ", or "gz"
    // with toLower.
    if (path.size() < 2)
        return QString();
    const QString suffix = QFileInfo(path).suffix();
    return toLower ? suffix.toLower() : suffix;
}

QString getFileExtension(const QFileInfo &info, bool toLower)
{
    return getFileExtension(info.absoluteFilePath(), toLower);
}

QString getTmpFilename(const QString &name)
{
    // An empty name gives the temporary folder itself, and no file is created.
    if (name.isEmpty())
        return QDir::tempPath();
    const QString path = QDir::toNativeSeparators(xformat("$/$", QDir::tempPath(), name));
    // Exclusive creation: a name someone else prepared (or linked elsewhere)
    // is never taken over.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Creation fails when the name already exists, so a second call with the same name returns an
    // empty string.
    if (fd < 0) {
        logError("qel::getTmpFilename, cannot create '$': $", path, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    ::close(fd);
    // The file exists, empty and with mode 0600, when the path is returned. The caller reopens it
    // by path.
    return path;
}

QString application_name()
{
    if (!detail::applicationName.isEmpty())
        return detail::applicationName;
    return QCoreApplication::applicationName();
}

void set_application_name(const char *path)
{
    if (!path)
        return;
    // baseName drops the folders and everything from the first dot on: "/usr/bin/tool.x.y" gives
    // "tool".
    detail::applicationName = QFileInfo(QFile::decodeName(path)).baseName();
}

// With flagAll, the whole path is created as a folder. Otherwise the path names a file and only
// its parent is made: "a/b/c.txt" creates "a/b". Only '/' counts as a separator.
bool mkDirPath(const QString &path, bool flagAll)
{
    if (flagAll)
        return !path.isEmpty() && QDir().mkpath(path);

    const int sep = path.lastIndexOf(QLatin1Char('/'));
    if (sep < 0)
        return true; // a file in the current folder: nothing to make
    if (sep == 0)
        return true; // a file in the root folder
    return QDir().mkpath(path.left(sep));
}

namespace {

// Opens only regular files, so a FIFO or a device never blocks or streams.
bool readWhole(const QString &path, QByteArray &bytes)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // A read error after a successful open gives false even when some bytes were read.
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString readAsciiFile(const QString &path)
{
    logInfo("qel::readAsciiFile, strFile:'$'", path);
    QByteArray bytes;
    if (!readWhole(path, bytes)) {
        logError("qel::readAsciiFile, '$' open problem", path);
        return QString();
    }
    // The bytes are not validated. Invalid UTF-8 becomes replacement characters.
    return QString::fromUtf8(bytes);
}

QByteArray readAsciiFileByteArray(const QString &path)
{
    logInfo("qel::readAsciiFileByteArray, strFile:'$'", path);
    QByteArray bytes;
    if (!readWhole(path, bytes)) {
        logError("qel::readAsciiFileByteArray, '$' open problem", path);
        return QByteArray();
    }
    return bytes;
}

// Keeps the first folder and the file name. "/home/user/docs/file.txt" with a limit of 10 gives
// "/home/.../file.txt", which can still be longer than the limit. A long path with no '/' after
// its first character gives an empty string.
QString shortenFilePath(const QString &path, int32_t maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const int first = path.indexOf(QLatin1Char('/'), 1);
    if (first < 0)
        return QString();
    const int last = path.lastIndexOf(QLatin1Char('/'));
    return path.left(first) + QStringLiteral("/...") + path.mid(last);
}

QString shortenFilePath(const QFileInfo &info, int32_t maxLength)
{
    return shortenFilePath(QDir::toNativeSeparators(info.absoluteFilePath()), maxLength);
}

void show_debug_locations()
{
    const auto loc = [](QStandardPaths::StandardLocation kind) { return QStandardPaths::writableLocation(kind); };
    Logger::printToCout(xformat("home                 '$'", QDir::homePath()));
    Logger::printToCout(xformat("DataLocation         '$'", loc(QStandardPaths::DataLocation)));
    Logger::printToCout(xformat("AppDataLocation      '$'", loc(QStandardPaths::AppDataLocation)));
    Logger::printToCout(xformat("ApplicationsLocation '$'", loc(QStandardPaths::ApplicationsLocation)));
    Logger::printToCout(xformat("AppConfigLocation    '$'", loc(QStandardPaths::AppConfigLocation)));
    Logger::printToCout(xformat("AppLocalDataLocation '$'", loc(QStandardPaths::AppLocalDataLocation)));
}

namespace {

// Only this many leading bytes decide whether a file is text.
constexpr int64_t TEXT_HEAD = 1024;

// Carries the input and the verdict through the single void pointer that SigbusGuard::run passes.
// n is the number of bytes to inspect.
struct HeadCheck
{
    const unsigned char *bytes;
    int64_t n;
    bool cutAllowed; // the head ends before the file does
    bool text;
};

// Control bytes other than backspace, tab, line feed and carriage return mark
// a binary file; bytes above 0x7F must form UTF-8 (strict: no overlong forms,
// surrogates or values past U+10FFFF). A sequence cut by the end of the head
// counts as valid when the file goes on.
void checkHead(void *context)
{
    HeadCheck &c = *static_cast<HeadCheck *>(context);
    // Starting from false means that any early return reports binary.
    c.text = false;
    const unsigned char *b = c.bytes;
    const int64_t n = c.n;
    // An XML declaration or doctype at the start decides text without scanning. The n >= 9 bound
    // keeps both comparisons inside the head.
    if (n >= 9 && (std::memcmp(b, "<?xml", 5) == 0 || std::memcmp(b, "<!DOCTYPE", 9) == 0)) {
        c.text = true;
        return;
    }
    for (int64_t i = 0; i < n;) {
        const unsigned char x = b[i];
        if (x < 0x80) {
            if (x < 0x20 && x != 0x08 && x != 0x09 && x != 0x0A && x != 0x0D)
                return;
            ++i;
            continue;
        }
        int follow;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        // The lead byte fixes how many continuation bytes follow and the range of the first one.
        // E2 82 AC passes because E2 wants two followers in 80..BF. C0, C1, F5 and above, and
        // stray continuation bytes all reach the final else.
        if (x >= 0xC2 && x <= 0xDF) {
            follow = 1;
        } else if (x >= 0xE0 && x <= 0xEF) {
            follow = 2;
            if (x == 0xE0)
                lo = 0xA0;
            else if (x == 0xED)
                hi = 0x9F;
        } else if (x >= 0xF0 && x <= 0xF4) {
            follow = 3;
            if (x == 0xF0)
                lo = 0x90;
            else if (x == 0xF4)
                hi = 0x8F;
        } else {
            return;
        }
        for (int k = 1; k <= follow; ++k) {
            // A sequence cut by the end of the head decides the whole check at once. That ends the
            // scan, since no bytes remain.
            if (i + k >= n) {
                if (!c.cutAllowed)
                    return;
                c.text = true;
                return;
            }
            const unsigned char y = b[i + k];
            if (k == 1 ? (y < lo || y > hi) : (y < 0x80 || y > 0xBF))
                return;
        }
        i += follow + 1;
    }
    c.text = true;
}

} // namespace

bool is_text_file(const QFileInfo &info)
{
    if (!info.exists()) {
        logDebug("file_tools::is_text_file, <<<$>>> does not exist", info.absoluteFilePath());
        return false;
    }
    if (!info.isFile()) {
        logDebug("file_tools::is_text_file, <<<$>>> ist not a file", info.absoluteFilePath());
        return false;
    }
    if (info.size() == 0) {
        logDebug("file_tools::is_text_file, <<<$>>> file length == 0", info.absoluteFilePath());
        return false;
    }
    // Missing files, non-files and empty files are rejected before the file is mapped, so the
    // mapping always has bytes to read.
    XFileMapper mapper(info, nullptr);
    const char *mem = mapper.mapReadOnly() ? mapper.mem() : nullptr;
    if (!mem) {
        logDebug("file_tools::is_text_file, <<<$>>> cannot open", info.absoluteFilePath());
        return false;
    }
    const int64_t length = int64_t(mapper.length());
    // cutAllowed is true only for files longer than the head. A 3000-byte file is checked over
    // 1024 bytes with cutAllowed set. A 500-byte file is checked over all 500 bytes with it
    // cleared.
    HeadCheck check{reinterpret_cast<const unsigned char *>(mem), std::min(length, TEXT_HEAD), length > TEXT_HEAD, false};
    // The file may shrink under the mapping; a fault reads as "not text".
    if (!SigbusGuard::run(&checkHead, &check)) {
        logDebug("file_tools::is_text_file, <<<$>>> cannot open", info.absoluteFilePath());
        return false;
    }
    return check.text;
}

bool is_text_file(const QString &path) { return is_text_file(QFileInfo(path)); }

// Judges only by the suffix, ignoring case. The file is never opened.
bool canBe_QImage(const QString &path)
{
    if (path.isEmpty()) {
        logWarn("::canBe_QImage, strPath == ''");
        return false;
    }
    static const char *const suffixes[] = {"jpg", "jpeg", "png", "ico", "gif", "bmp", "svg"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char *s : suffixes) {
        if (suffix == QLatin1String(s))
            return true;
    }
    return false;
}

bool canBe_QImage(const QFileInfo &info) { return canBe_QImage(info.absoluteFilePath()); }

// Publishes the parts of a path as environment variables, where replaceEnv can read them.
// "/data/img/photo.tar.gz" gives G_DIR "/data/img", G_FILE "photo.tar.gz", G_SUFFIX "gz" and
// G_BASE "photo".
void fileInfo_to_env(const QFileInfo &info)
{
    setEnv(QStringLiteral("G_PATH"), info.absoluteFilePath());
    setEnv(QStringLiteral("G_DIR"), info.absolutePath());
    setEnv(QStringLiteral("G_FILE"), info.fileName());
    setEnv(QStringLiteral("G_SUFFIX"), info.suffix());
    setEnv(QStringLiteral("G_BASE"), info.baseName());
}

void fileInfo_env_show(unsigned)
{
    logDebug("G_PATH:'$'", getEnv(QStringLiteral("G_PATH")));
    logDebug("G_DIR:'$'", getEnv(QStringLiteral("G_DIR")));
    logDebug("G_FILE:'$'", getEnv(QStringLiteral("G_FILE")));
    logDebug("G_SUFFIX:'$'", getEnv(QStringLiteral("G_SUFFIX")));
    logDebug("G_BASE:'$'", getEnv(QStringLiteral("G_BASE")));
}

// Increments the trailing number and pads it to width. "frame0009" with width 4 gives "frame0010",
// and "img" with width 3 gives "img001". Wider numbers are not cut: "a99" with width 1 gives
// "a100". Text that is empty or all digits comes back unchanged, as does any width outside 1..6.
QString get_string_number(const QString &text, unsigned width)
{
    int start = text.size();
    while (start > 0 && text.at(start - 1).isDigit())
        --start;
    if (start == 0)
        return text;
    if (width < 1 || width > 6)
        return text;
    bool ok = false;
    int number = start < text.size() ? text.mid(start).toInt(&ok, 10) : 0;
    // A trailing number too large for int fails to parse and restarts at 1.
    number = ok ? number + 1 : 1;
    return text.left(start) + QString::number(number).rightJustified(int(width), QLatin1Char('0'));
}

// Lowercases the pattern. Without a star, the whole pattern must equal the path. With stars, the
// part before the first star becomes the head, the part after the last star becomes the tail, and
// the non-empty pieces between them become middle literals. "*.tar*gz" gives the head "", the
// middle [".tar"] and the tail "gz". Adjacent stars add nothing. An empty pattern stays invalid
// and matches nothing.
WildCardPattern::WildCardPattern(const QString &pattern) : m_pattern(pattern)
{
    if (pattern.isEmpty())
        return;
    m_valid = true;
    const QString lower = pattern.toLower();
    const int firstStar = lower.indexOf(QLatin1Char('*'));
    if (firstStar < 0) {
        m_head = lower;
        return;
    }
    m_hasStar = true;
    const int lastStar = lower.lastIndexOf(QLatin1Char('*'));
    m_head = lower.left(firstStar);
    m_tail = lower.mid(lastStar + 1);
    for (int i = firstStar + 1; i < lastStar;) {
        const int next = lower.indexOf(QLatin1Char('*'), i);
        if (next > i)
            m_middle.append(lower.mid(i, next - i));
        i = next + 1;
    }
}

bool WildCardPattern::matches(const QString &path) const
{
    if (!m_valid || path.isEmpty())
        return false;
    return matchesLower(path.toLower());
}

// Expects a path that is already lowercase. Placing each middle literal at its earliest position
// leaves the most room for the rest, so a single left-to-right pass is enough.
bool WildCardPattern::matchesLower(const QString &path) const
{
    if (!m_valid || path.isEmpty())
        return false;
    if (!m_hasStar)
        return path == m_head;
    int pos = 0;
    if (!m_head.isEmpty()) {
        if (!path.startsWith(m_head))
            return false;
        pos = m_head.size();
    }
    for (const QString &literal : m_middle) {
        const int at = path.indexOf(literal, pos);
        if (at < 0)
            return false;
        pos = at + literal.size();
    }
    if (m_tail.isEmpty())
        return true;
    // The tail may not overlap text already matched. "ab*ba" against "aba" fails, because the head
    // ends at 2 and the tail would have to start at 1.
    return path.size() - m_tail.size() >= pos && path.endsWith(m_tail);
}

bool pattern_match_wild_card(const QString &path, QString pattern)
{
    if (path.isEmpty() || pattern.isEmpty())
        return false;
    // A filter matches the same few patterns against every file it sees:
    // keep the last compiled ones of this thread.
    struct Slot
    {
        QString pattern;
        WildCardPattern compiled;
    };
    // Each thread has its own cache, so no locking is needed. A slot with a null pattern is
    // unused, since empty patterns return earlier.
    thread_local std::array<Slot, 8> cache;
    thread_local unsigned next = 0;
    // ...and the same path comes several times in a row, once per pattern.
    thread_local QString lastPath;
    thread_local QString lastLower;
    if (path != lastPath) {
        lastPath = path;
        lastLower = path.toLower();
    }
    for (const Slot &slot : cache) {
        if (!slot.pattern.isNull() && slot.pattern == pattern)
            return slot.compiled.matchesLower(lastLower);
    }
    // Once all eight slots are filled, new patterns replace them in round-robin order.
    Slot &slot = cache[next++ % cache.size()];
    slot.compiled = WildCardPattern(pattern);
    slot.pattern = std::move(pattern);
    return slot.compiled.matchesLower(lastLower);
}

bool pattern_match_wild_card(const QFileInfo &info, QString pattern)
{
    return pattern_match_wild_card(info.absoluteFilePath(), std::move(pattern));
}

} // namespace qel
