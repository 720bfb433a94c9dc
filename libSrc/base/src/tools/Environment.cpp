/*
 * Reads and writes process environment variables, expands placeholders in text, and answers a few
 * process-wide questions: a VM flag, the main thread, a thread count, a help switch and the OS
 * description. getEnv strips double quotes, so hasEnv, isEnv, getEnvironmentMap and
 * is_running_inside_VM all see values without quotes. There are three expansion functions.
 * replaceEnv fills $(NAME) from the environment and works on UTF-8 bytes. replace_variables fills
 * $(NAME) through a caller's lookup. replaceVariables fills ${NAME} from a map. None of them
 * rescans a substituted value, so a value that contains a placeholder is inserted as written.
 */
#include "qel/Environment.h"
#include "qel/SecretMask.h"

#include "qel/Logger.h"
#include "qel/XThread.h"
#include "qel/xformat.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <thread>

namespace qel {

namespace {

// The raw value without its double quotes; empty when unset.
QByteArray readVariable(const QByteArray &name)
{
    QByteArray value = qgetenv(name.constData());
    // Every double quote is removed, not only the outer pair: the value "a"b" becomes ab.
    value.replace('"', QByteArray());
    return value;
}

} // namespace

// An unset variable and a variable set to an empty string both give an empty string.
QString getEnv(const QString &name) { return QString::fromLocal8Bit(readVariable(name.toLocal8Bit())); }

// A variable set to nothing but quotes also counts as absent.
bool hasEnv(const QString &name) { return !getEnv(name).isEmpty(); }

// The comparison is case sensitive and takes only these four spellings, so "yes", "on" or "tRUE"
// count as false.
bool isEnv(const QString &name)
{
    const QString value = getEnv(name);
    return value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("TRUE")
        || value == QLatin1String("True");
}

void setEnv(const QString &name, const QString &value)
{
    // Qt's setter shares its lock with qgetenv, so concurrent reads see whole values.
    qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

QMap<QString, QString> getEnvironmentMap()
{
    QMap<QString, QString> map;
    // Only the names come from Qt's snapshot. The values are read again through getEnv, so they
    // lose their quotes.
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    for (const QString &name : names)
        map.insert(name, getEnv(name));
    return map;
}

void showVariables(const QMap<QString, QString> &map)
{
    logTest("map:$ elements", map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The value is masked by name before it is cut, so the cut is applied to the masked text.
        // Shown text longer than 80 characters becomes its first 80 characters plus " ...".
        QString shown = secret::maskedValue(it.key(), it.value());
        if (shown.length() > 80)
            shown = shown.left(80) + QStringLiteral(" ...");
        logTestIndented(4, "$: '$'", it.key(), shown);
    }
}

// Scans the bytes once. Each "$(" starts a name that runs to the next ')'. A set value replaces
// the placeholder, and an unset one leaves it as written. Example: with HOME=/h, the text
// "x$(HOME)/$(NOPE)" gives "x/h/$(NOPE)".
QString replaceEnv(const QString &text)
{
    const QByteArray in = text.toUtf8();
    if (in.isEmpty())
        return QString();
    // Texts that start with a blank, a control or a non-ASCII character are
    // taken as they are.
    if (static_cast<signed char>(in.at(0)) <= 0x20)
        return text;

    QByteArray out;
    out.reserve(in.size());
    const int n = in.size();
    int i = 0;
    while (i < n) {
        if (in.at(i) == '$' && i + 1 < n && in.at(i + 1) == '(') {
            const int nameStart = i + 2;
            const int close = in.indexOf(')', nameStart);
            // Everything before the "$(" is kept: "a$(b" gives "a".
            if (close < 0)
                break; // an unfinished placeholder is dropped
            const QByteArray name = in.mid(nameStart, close - nameStart);
            const QByteArray value = readVariable(name);
            if (!value.isEmpty())
                out += value;
            else
                out += "$(" + name + ')';
            i = close + 1;
            continue;
        }
        out += in.at(i);
        ++i;
    }
    // The result ends at the first NUL byte in the output.
    const int zero = out.indexOf('\0');
    return QString::fromUtf8(out.constData(), zero < 0 ? out.size() : zero);
}

// Unlike replaceEnv, this works on characters, skips '(' inside a name ("$(a(b)" looks up "ab")
// and cuts the rest of the text after an unclosed placeholder. If the lookup returns "1" for "x"
// and echoes every other name, then "$(x)-$(y)-$(#z)" gives "1-$(y)-".
QString replace_variables(const QString &text, const std::function<QString(const QString &)> &lookup)
{
    if (text.isEmpty()) {
        logWarn("::replace_variables, str.isNull() || str.isEmpty()");
        return QString();
    }
    // With no lookup the text comes back unchanged and nothing is scanned.
    if (!lookup)
        return text;

    QString out;
    out.reserve(text.size());
    const int n = text.length();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('$') || i + 1 >= n || text.at(i + 1) != QLatin1Char('(')) {
            out += c;
            ++i;
            continue;
        }
        i += 2;
        QString name;
        bool closed = false;
        for (; i < n; ++i) {
            const QChar d = text.at(i);
            if (d == QLatin1Char(')')) {
                closed = true;
                ++i;
                break;
            }
            if (d != QLatin1Char('('))
                name += d;
        }
        if (!closed)
            break;
        const QString value = lookup(name);
        // A lookup that returns the name itself means "not found". The placeholder is then kept,
        // except that names beginning with '#' vanish.
        if (value != name) {
            out += value;
        } else {
            logDebug("str::replace_variables - SAME");
            if (!name.startsWith(QLatin1Char('#')))
                out += QStringLiteral("$(") + name + QLatin1Char(')');
        }
    }
    return out;
}

// A key found in the map is substituted even when its value is empty. A missing key is kept as
// "${name}", or removed when drop is set. Example: with the map {a:1}, "${a}${b}" gives "1${b}",
// or "1" with drop. An unclosed "${" cuts the rest of the text.
QString replaceVariables(const QString &text, const QMap<QString, QString> &map, bool drop)
{
    QString out;
    out.reserve(text.size());
    const int n = text.length();
    int i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('$') && i + 1 < n && text.at(i + 1) == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0)
                break;
            const QString name = text.mid(i + 2, close - i - 2);
            logTest("$", name);
            const auto it = map.constFind(name);
            if (it != map.constEnd())
                out += it.value();
            else if (!drop)
                out += QStringLiteral("${") + name + QLatin1Char('}');
            i = close + 1;
            continue;
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

bool is_running_inside_VM()
{
    // Unlike isEnv, this test ignores case and also accepts "on".
    const QString value = getEnv(QStringLiteral("QELVM")).toLower();
    return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("on");
}

bool isMainThread() { return Logger::isMainThread(getCurrentThreadID()); }

// Caps the request at the hardware thread count and never returns 0. Wanted 16 on 8 threads gives
// 8, and wanted 0 gives 1. When the hardware count is reported as 0, every request ends as 1.
std::uint32_t count_hardware_threads(std::uint32_t wanted)
{
    const auto hardware = static_cast<std::uint32_t>(std::thread::hardware_concurrency());
    std::uint32_t result = wanted;
    if (wanted > hardware) {
        logDebug("Tools, str::count_hardware_threads, wanted_threads > cpu_threads, $ > $, set to:$", wanted, hardware,
            hardware);
        result = hardware;
    }
    return result == 0 ? 1 : result;
}

bool checkArgsHelp(int argc, char **argv)
{
    if (!argv)
        return false;
    // argv[0] is checked too, null entries are skipped, and case is ignored, so "--Help" matches.
    for (int i = 0; i < argc; ++i) {
        if (argv[i] && QString::fromUtf8(argv[i]).toUpper() == QLatin1String("--HELP"))
            return true;
    }
    return false;
}

QString getOSVersion()
{
    // The result has the form "<product name>, kernel <kernel version> <cpu architecture>".
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion() + QStringLiteral(" ")
        + QSysInfo::currentCpuArchitecture();
}

} // namespace qel
