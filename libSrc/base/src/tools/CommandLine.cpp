/*
 * Parses the process arguments, a command text or a URL query into a program, a command and items
 * mapping each key to a value, then checks them against declared must-have and optional keys and
 * reads values with typed defaults. In the argument and text forms, a "--key" token inserts the
 * key at once with an empty value, and the next plain token becomes its value. checkKeys also
 * takes short "-x" options from the kernel's argv and assigns each to the single declared key
 * starting with that letter. The process-wide cmdMain pointer is what getCMD returns; the
 * destructor clears it when it points to the object being destroyed.
 */
#include "qel/CommandLine.h"

#include "qel/SecretMask.h"

#include "qel/Environment.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/xformat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>
#include <QtDebug>

#include <map>

namespace qel {

// Read through getCMD; cleared by the destructor of the object it points to.
CommandLine *CommandLine::cmdMain = nullptr;

namespace {

// Splits at any of the (ASCII) delimiter characters without empty pieces; with
// `keep` each delimiter is a piece of its own.
QStringList scan(const QString &text, const char *delimiters, bool keep)
{
    const Tokenizer tokenizer(text, QString::fromLatin1(delimiters), keep);
    QStringList pieces;
    for (std::uint32_t i = 0; i < tokenizer.size(); ++i)
        pieces.append(tokenizer.tokenAt(i));
    return pieces;
}

// Arguments are UTF-8; bytes that are not (an old file name in another
// encoding) go through the file-name codec so the path still opens.
QString argumentText(const char *argument)
{
    const QByteArray bytes(argument);
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts bytes that are not valid UTF-8; one is enough to switch to the file-name
    // codec.
    if (state.invalidChars == 0)
        return text;
    return QFile::decodeName(bytes);
}

bool isTrueText(const QString &value)
{
    // Only these five exact spellings count; "True", "yes" or an empty value read as false.
    return value == QLatin1String("true") || value == QLatin1String("TRUE") || value == QLatin1String("on")
        || value == QLatin1String("ON") || value == QLatin1String("1");
}

void chopSeparator(QString &text)
{
    // Items from getKeyValsAsArray keep their separator; one trailing ';' or '&' is dropped.
    if (text.endsWith(QLatin1Char(';')) || text.endsWith(QLatin1Char('&')))
        text.chop(1);
}

} // namespace

CommandLine::~CommandLine()
{
    if (cmdMain == this)
        cmdMain = nullptr;
}

// ---- parsing -----------------------------------------------------------------

void CommandLine::fromMain(int argc, const char *const *argv)
{
    // Declared keys are kept; only the parsed parts are reset.
    program.clear();
    command.clear();
    items.clear();
    if (argc < 1 || !argv || !argv[0])
        return;
    program = argumentText(argv[0]);
    if (argc < 2 || !argv[1])
        return;
    command = argumentText(argv[1]);
    QString pendingKey;
    // Index 0 is the program and 1 the command; keys start at index 2. A null entry ends the scan
    // early.
    for (int i = 2; i < argc; ++i) {
        if (!argv[i])
            break;
        const QString argument = argumentText(argv[i]);
        if (argument == QLatin1String("--")) {
            // An empty key could never be asked for; say so and go on.
            logError("CommandLine::fromMain, -- without key is ignored");
            pendingKey.clear();
        } else if (argument.startsWith(QLatin1String("--"))) {
            // A repeated key is inserted again and loses its earlier value. Plain arguments with
            // no pending key are dropped: "--in a.txt b --v" gives in = "a.txt" and v = "", and
            // "b" is lost.
            pendingKey = argument.mid(2);
            items.insert(pendingKey, CommandLineItem{pendingKey, QString()});
        } else if (!pendingKey.isEmpty()) {
            items[pendingKey].value = argument;
            pendingKey.clear();
        }
    }
}

bool CommandLine::fromString(const QString &text)
{
    // Unlike fromMain, this also resets the declared keys, but keeps the program.
    items.clear();
    command.clear();
    mustHaveKeys.clear();
    optionalKeys.clear();

    struct Piece
    {
        QString text;
        bool quoted;
    };
    QVector<Piece> pieces;
    bool inQuotes = false;
    QString quoted;
    // First pass: the quote characters stay as tokens, so text between a pair of quotes becomes
    // one quoted piece with its spaces; an unpaired quote fails the parse.
    const QStringList tokens = scan(text, "\"", true);
    for (const QString &token : tokens) {
        if (token == QLatin1String("\"")) {
            if (inQuotes)
                pieces.append(Piece{quoted, true});
            quoted.clear();
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            quoted += token;
        } else {
            pieces.append(Piece{token, false});
        }
    }
    if (inQuotes) {
        logError("CommandLine::from_String_old, cannot parse <<<$>>>", text);
        return false;
    }

    QString pendingKey;
    bool commandSeen = false;
    for (const Piece &piece : pieces) {
        // A quoted piece is only a value for a pending key; elsewhere it is dropped and it can
        // never be the command. `copy --src "my file" --dry` gives src = "my file" and dry = "".
        if (piece.quoted) {
            if (!pendingKey.isEmpty()) {
                items[pendingKey].value = replaceEnv(piece.text);
                pendingKey.clear();
            }
            continue;
        }
        const QStringList words = scan(piece.text, " \t", false);
        for (const QString &word : words) {
            if (!commandSeen) {
                // The first plain word must be the command; a leading option fails the parse.
                if (word.startsWith(QLatin1Char('-'))) {
                    logError("CommandLine::from_String_old, cannot parse <<<$>>>", text);
                    return false;
                }
                command = word;
                commandSeen = true;
            } else if (word == QLatin1String("--")) {
                logError("CommandLine::fromString, -- without key is ignored");
                pendingKey.clear();
            } else if (word.startsWith(QLatin1String("--"))) {
                pendingKey = word.mid(2);
                items.insert(pendingKey, CommandLineItem{pendingKey, QString()});
            } else if (!pendingKey.isEmpty()) {
                // Values here, quoted or not, go through replaceEnv; fromMain stores them as
                // given.
                items[pendingKey].value = replaceEnv(word);
                pendingKey.clear();
            }
        }
    }
    return true;
}

bool CommandLine::fromURL(const QString &url) { return fromURL(QUrl(url, QUrl::TolerantMode)); }

bool CommandLine::fromURL(const QUrl &url)
{
    if (!url.isValid()) {
        logError("CommandLine::fromURL, not valid !");
        return false;
    }
    if (!url.hasQuery()) {
        logError("CommandLine::fromURL, no query ....?....");
        return false;
    }
    // Items are not cleared first: existing entries stay and only keys given again are replaced.
    const QStringList list = getKeyValsAsArray(url.query(QUrl::PrettyDecoded));
    for (int i = 0; i < list.size(); ++i) {
        QString item = list.at(i);
        chopSeparator(item);
        // The first query item is the program and the second the command, e.g. "prog;run;in=\"x
        // y\"" gives program prog, command run and in = x y.
        if (i == 0) {
            program = item;
            continue;
        }
        if (i == 1) {
            command = item;
            continue;
        }
        const int equals = item.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? item : item.left(equals);
        // An item without '=' is a key with an empty value; the value is trimmed and loses one
        // leading and one trailing quote.
        QString value = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        if (value.startsWith(QLatin1Char('"')))
            value.remove(0, 1);
        if (value.endsWith(QLatin1Char('"')))
            value.chop(1);
        items.insert(key, CommandLineItem{key, value});
    }
    // Parts the query left empty come from the kernel, if one exists.
    if (const Kernel *kernel = Kernel::kernel()) {
        if (program.isEmpty())
            program = kernel->getProgram();
        if (command.isEmpty())
            command = kernel->getCommand();
    }
    return true;
}

// Splits at ';' and '&' outside double quotes; each item keeps its separator and is trimmed:
// `a=1;b="x;y"&c` gives "a=1;", "b=\"x;y\"&" and "c". An unclosed quote logs and drops the
// unfinished item; an empty query gives an empty list.
QStringList getKeyValsAsArray(const QString &query)
{
    QStringList list;
    QString item;
    bool inQuotes = false;
    for (int i = 0; i < query.size(); ++i) {
        const QChar c = query.at(i);
        const bool last = i + 1 == query.size();
        item += c;
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (inQuotes) {
            if (last) {
                logError("::getKeyValsAsArray, string not closed ! - '\" missing !");
                break;
            }
            continue;
        }
        if (c == QLatin1Char(';') || c == QLatin1Char('&') || last) {
            list.append(item.trimmed());
            item.clear();
        }
    }
    return list;
}

// ---- declared keys -------------------------------------------------------------

void CommandLine::addMustHaveKeys(const QString &list) { mustHaveKeys += scan(list, ",", false); }
// Both lists are appended to, never replaced; pieces are not trimmed, so "a, b" declares " b".
void CommandLine::addOptionalKeys(const QString &list) { optionalKeys += scan(list, ",", false); }

bool CommandLine::checkKeys()
{
    // Short options come from the process arguments, not from the items.
    std::map<QChar, QString> letters;
    // Short options are read only when a kernel exists.
    const int count = Kernel::kernel() ? Kernel::argc : 0;
    char **vector = Kernel::kernel() ? Kernel::argv : nullptr;
    if (vector) {
        QChar pending;
        bool hasPending = false;
        for (int i = 0; i < count && vector[i]; ++i) {
            const QString argument = argumentText(vector[i]);
            if (hasPending) {
                // The argument after a "-x" becomes its value unless it starts with '-'; that
                // argument is still checked as a letter itself, so "-a -b" leaves a empty and
                // makes b pending. A later use of the same letter wins.
                letters[pending] = argument.startsWith(QLatin1Char('-')) ? QString() : argument;
                hasPending = false;
            }
            if (argument.size() == 2 && argument.startsWith(QLatin1Char('-'))) {
                pending = argument.at(1);
                hasPending = true;
            }
        }
        if (hasPending)
            letters[pending] = QString();
    }
    for (const auto &entry : letters) {
        int matches = 0;
        QString match;
        for (const QStringList *list : {&mustHaveKeys, &optionalKeys}) {
            for (const QString &key : *list) {
                if (key.startsWith(entry.first)) {
                    ++matches;
                    match = key;
                }
            }
        }
        // The letter must start exactly one declared key across both lists; an ambiguous or
        // unknown letter is dropped, and a key in both lists counts twice. With keys
        // "verbose,version", "-v" is ignored. A match replaces any item already there.
        if (matches == 1)
            items.insert(match, CommandLineItem{match, entry.second});
    }
    for (const QString &key : qAsConst(mustHaveKeys)) {
        if (!items.contains(key))
            return false;
    }
    // Asking for help fails the check even when all must-have keys are present.
    return !items.contains(QStringLiteral("help"));
}

QString CommandLine::getFirstMissingKey() const
{
    // Keys are checked in declaration order; empty when none is missing.
    for (const QString &key : mustHaveKeys) {
        if (!items.contains(key))
            return key;
    }
    return QString();
}

// ---- reading -----------------------------------------------------------------

bool CommandLine::hasKey(const QString &key) const { return items.contains(key); }
bool CommandLine::hasCommand() const { return !command.isEmpty(); }

QString CommandLine::getString(const QString &key, const QString &defaultValue) const
{
    const auto it = items.constFind(key);
    return it == items.cend() ? defaultValue : it->value;
}

QString CommandLine::getStringExt(const QString &key, const QString &defaultValue) const
{
    const auto it = items.constFind(key);
    if (it == items.cend())
        return defaultValue;
    // Environment references are expanded first, then every single quote becomes a double quote.
    QString value = replaceEnv(it->value);
    value.replace(QLatin1Char('\''), QLatin1Char('"'));
    return value;
}

bool CommandLine::isString(const QString &key, const QString &text) const
{
    // A missing key compares as an empty text.
    return getStringExt(key, QString()) == text;
}

bool CommandLine::isBool(const QString &key, bool defaultValue) const
{
    const auto it = items.constFind(key);
    // A key given without a value reads false, not the default.
    return it == items.cend() ? defaultValue : isTrueText(it->value);
}

qint32 CommandLine::getInt(const QString &key, qint32 defaultValue) const
{
    const auto it = items.constFind(key);
    // QString::toInt gives 0 when the text is not a decimal int or out of range.
    return it == items.cend() ? defaultValue : it->value.toInt(nullptr, 10);
}

quint32 CommandLine::getUInt(const QString &key, quint32 defaultValue) const
{
    const auto it = items.constFind(key);
    // Negative or non-numeric text gives 0.
    return it == items.cend() ? defaultValue : it->value.toUInt(nullptr, 10);
}

quint64 CommandLine::getULong(const QString &key, quint64 defaultValue) const
{
    const auto it = items.constFind(key);
    // Parsed as signed 64-bit and cast: "-1" becomes the largest quint64, and text above the
    // qint64 range gives 0.
    return it == items.cend() ? defaultValue : static_cast<quint64>(it->value.toLongLong(nullptr, 10));
}

float CommandLine::getFloat(const QString &key, float defaultValue) const
{
    const auto it = items.constFind(key);
    return it == items.cend() ? defaultValue : it->value.toFloat();
}

double CommandLine::getDouble(const QString &key, double defaultValue) const
{
    const auto it = items.constFind(key);
    return it == items.cend() ? defaultValue : it->value.toDouble();
}

QFileInfo CommandLine::getFile(const QString &key, const QFileInfo &defaultValue) const
{
    const QString path = getStringExt(key, QString());
    // An empty expanded value falls back to the default just as a missing key does.
    return path.isEmpty() ? defaultValue : QFileInfo(path);
}

QVector<CommandLineItem> CommandLine::getItems() const
{
    QVector<CommandLineItem> list;
    list.reserve(items.size());
    for (const CommandLineItem &item : items)
        list.append(item);
    return list;
}

QString CommandLine::getArgument(const QString &key) const { return getString(key, QString()); }

QString CommandLine::getProgramName()
{
    QString name = QCoreApplication::applicationName();
    for (const char *suffix : {".exe", ".EXE", ".Exe"}) {
        if (name.endsWith(QLatin1String(suffix))) {
            // All three listed suffixes are four characters long; other spellings such as ".eXe"
            // stay.
            name.chop(4);
            break;
        }
    }
    return name;
}

CommandLine *CommandLine::getCMD()
{
    // Only logs; the caller still gets nullptr.
    if (!cmdMain)
        qDebug() << "CommandLine::getCMD(), cmdMain == nullptr";
    return cmdMain;
}

// ---- writing -----------------------------------------------------------------

void CommandLine::setString(const QString &key, const QString &value)
{
    // Replaces any existing item with the same key.
    items.insert(key, CommandLineItem{key, value});
}

void CommandLine::setBool(const QString &key, bool value)
{
    setString(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CommandLine::setChar(const QString &key, char value)
{
    // The byte is written as a signed 8-bit number, so 0xC8 becomes "-56".
    setString(key, QString::number(static_cast<qint8>(value)));
}

void CommandLine::setShort(const QString &key, qint16 value) { setString(key, QString::number(value)); }
void CommandLine::setInt(const QString &key, qint32 value) { setString(key, QString::number(value)); }
void CommandLine::setLONG(const QString &key, qint64 value) { setString(key, QString::number(value)); }
// Six significant digits: 3.14159265 is stored as "3.14159", so reading back loses precision.
void CommandLine::setFloat(const QString &key, float value) { setString(key, QString::number(value, 'g', 6)); }
void CommandLine::setDouble(const QString &key, double value) { setString(key, QString::number(value, 'g', 6)); }

// ---- text forms and help -------------------------------------------------------

QString CommandLine::toString(FORMAT_STR format) const
{
    QString text;
    // The program format leads with program and command, the command format with the command only;
    // any other format lists just the items.
    if (format == FORMAT_STR_PROGRAM) {
        text += program;
        if (!command.isEmpty() || !items.isEmpty())
            text += QLatin1Char(' ');
        text += command;
        if (!items.isEmpty())
            text += QLatin1Char(' ');
    } else if (format == FORMAT_STR_COMMAND) {
        text += command;
        if (!items.isEmpty())
            text += QLatin1Char(' ');
    }
    for (const CommandLineItem &item : items)
        text += QLatin1String("--") + item.key + QLatin1Char(' ') + item.value + QLatin1Char(' ');
    return text.trimmed();
}

QString CommandLine::toStringURL(FORMAT_STR) const { return QString(); }

// Each key shows as "--key arg": command "run", must-have "in,out" and optional "v" give "run --in
// arg --out arg [ --v arg ]".
QString CommandLine::buildCommandLineExample(bool withOptional) const
{
    QString line;
    if (!command.isEmpty())
        line += command + QLatin1Char(' ');
    QStringList must;
    for (const QString &key : mustHaveKeys)
        must.append(QLatin1String("--") + key + QLatin1String(" arg"));
    line += must.join(QLatin1Char(' '));
    if (withOptional && !optionalKeys.isEmpty()) {
        QStringList optional;
        for (const QString &key : optionalKeys)
            optional.append(QLatin1String("--") + key + QLatin1String(" arg"));
        line += QLatin1String(" [ ") + optional.join(QLatin1Char(' ')) + QLatin1String(" ]");
    }
    return line;
}

int CommandLine::showExample(const QString &exampleArgs, const QString &description) const
{
    logDebug("$", buildCommandLineExample(true));
    // When help was asked for, the missing-key line is left out.
    if (!items.contains(QStringLiteral("help")))
        logDebug("missing --$", getFirstMissingKey());
    logDebug("example:");
    logDebug("$ $", command, exampleArgs);
    if (!description.isEmpty()) {
        const QStringList lines = description.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            logDebugIndented(4, "$", line);
    }
    // Returns 6 whatever the input.
    return 6;
}

void CommandLine::showParsedArgs(unsigned indentation) const
{
    logDebugIndented(indentation, "CommandLine::showParsedArgs");
    logDebugIndented(indentation + 4, "CommandLine - program: '$'", program);
    logDebugIndented(indentation + 4, "CommandLine - command: '$'", command);
    logDebugIndented(indentation + 4, "CommandLine - mapItems-size:$", items.size());
    for (const CommandLineItem &item : items)
        logDebugIndented(indentation + 8, "$: '$'", item.key, secret::maskedValue(item.key, item.value));
    logDebugIndented(indentation, "~CommandLine::showParsedArgs");
}

} // namespace qel
