/*
 * XRecord keeps a record's attributes as key-to-text pairs in mapAttributes. Typed setters write
 * values as text, and typed getters parse them back, falling back to a default. attributesLoop
 * feeds several text renderings. showContents writes a log dump with secrets masked. Two parsers
 * fill the map, one for key="value" and one for semicolon-separated text, and fromEnvironment
 * imports the process environment. clear, removeAttrib, copyAttributesTo and move assignment call
 * the attributesReplaced hook after changing the map as a whole. Plain setString does not call it.
 */
#include "qel/XRecord.h"

#include "qel/SecretMask.h"

#include "qel/FileTools.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/XError.h"
#include "qel/XStringStream.h"
#include "qel/xformat.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QVector>

#include <charconv>
#include <cmath>
#include <utility>

namespace qel {

// This is the formatter showContents falls back on when the caller passes none. It gives, for
// example, name: 'x'.
AbstractXRecord::KeyValueFormatter AbstractXRecord::kvAsString =
    [](const QString &key, const QString &value) { return xformat("$: '$'", key, value); };

namespace {

// Splits at any of the (ASCII) delimiter characters; runs of delimiters give no
// empty pieces, and with `keep` every delimiter becomes a piece of its own.
QStringList splitAt(const QString &text, const char *delimiters, bool keep)
{
    const Tokenizer tokenizer(text, QString::fromLatin1(delimiters), keep);
    QStringList pieces;
    for (std::uint32_t i = 0; i < tokenizer.size(); ++i)
        pieces.append(tokenizer.tokenAt(i));
    return pieces;
}

// splitAt keeps delimiters, so in parseClassic each quote arrives as this one-character token.
const QString QUOTE = QStringLiteral("\"");

// Wraps the text in a LogMessageString and hands it to Logger with the given level bits and
// indentation.
void logAt(unsigned levelBits, unsigned indentation, const QString &text)
{
    Logger::log(new LogMessageString(text), levelBits, indentation);
}

} // namespace

// `other` is a named lvalue here, so the base part is copied. Only the map is moved. Clearing it
// afterwards leaves the source empty whatever state the move left it in.
XRecord::XRecord(XRecord &&other) noexcept
    : AbstractXRecord(other)
    , mapAttributes(std::move(other.mapAttributes))
{
    other.mapAttributes.clear();
}

XRecord &XRecord::operator=(XRecord &&other) noexcept
{
    if (this != &other) {
        mapAttributes = std::move(other.mapAttributes);
        other.mapAttributes.clear();
        // Both maps changed, so the hook runs on both sides.
        attributesReplaced();
        other.attributesReplaced();
    }
    return *this;
}

XRecord::~XRecord() = default;

// ---- plain access ----------------------------------------------------------

void XRecord::setString(const QString &key, const QString &value)
{
    // An empty key is refused with a warning and the map stays unchanged. An existing key gets its
    // value replaced.
    if (key.isEmpty()) {
        logWarn("XRecord::setString, key == ''");
        return;
    }
    mapAttributes.insert(key, value);
}

QString XRecord::getString(const QString &key, const QString &defaultValue) const
{
    // The default applies only to an absent key. A stored empty value comes back as an empty
    // string.
    if (!hasKey(key))
        return defaultValue;
    return mapAttributes.value(key);
}

bool XRecord::hasAttribute(const QString &key) const { return mapAttributes.contains(key); }
bool XRecord::hasKey(const QString &key) const { return mapAttributes.contains(key); }
quint32 XRecord::countAttributes() const { return static_cast<quint32>(mapAttributes.size()); }
bool XRecord::hasAttributes() const { return countAttributes() != 0; }
bool XRecord::isEmpty() const { return mapAttributes.isEmpty(); }
void XRecord::clear()
{
    mapAttributes.clear();
    attributesReplaced();
}

bool XRecord::isString(const QString &key, const QString &text) const
{
    // An absent key gives false even when `text` is empty.
    return hasKey(key) && getString(key) == text;
}

QString XRecord::getSetString(const QString &key, const QString &defaultValue)
{
    // If the key is absent, the default is stored and then returned. With an empty key, setString
    // refuses to store it, but the default is still returned.
    if (hasAttribute(key))
        return getString(key);
    setString(key, defaultValue);
    return defaultValue;
}

QString XRecord::getExistingFile(const QString &key, const QString &defaultValue) const
{
    if (!hasKey(key))
        return defaultValue;
    const QString path = getString(key);
    // Also falls back to the default when the stored path does not exist according to fileExists.
    return fileExists(path) ? path : defaultValue;
}

void XRecord::removeAttrib(const QString &key)
{
    // The hook runs only when a key was actually removed.
    if (mapAttributes.remove(key) > 0)
        attributesReplaced();
}
QStringList XRecord::keys() const { return mapAttributes.keys(); }

QString XRecord::firstKey() const
{
    // Guards against calling firstKey on an empty map.
    return mapAttributes.isEmpty() ? QString() : mapAttributes.firstKey();
}

void XRecord::copyAttributesTo(XRecord *table) const
{
    QEL_CHECK_NULL(table);
    // Copying to itself returns early, because the clear below would otherwise wipe the source.
    if (table == this)
        return;
    // Only the attributes: a node's own clear() empties its children instead.
    table->mapAttributes.clear();
    if (!hasAttributes()) {
        table->attributesReplaced();
        return;
    }
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it) {
        // An empty "name" is not copied, so the target has no name key at all.
        if (it.key() == QLatin1String("name") && it.value().isEmpty())
            continue;
        table->mapAttributes.insert(it.key(), it.value());
    }
    table->attributesReplaced();
}

// ---- typed scalars ---------------------------------------------------------

void XRecord::setBool(const QString &key, bool value)
{
    setString(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool XRecord::getBool(const QString &key, bool defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    // Matching is case-insensitive. "TRUE" and "on" give true. Any other text counts only as a
    // decimal integer above 0: "2" is true, while "0", "-3", "off" and "yes" are false.
    const QString value = getString(key).toLower();
    if (value == QLatin1String("true") || value == QLatin1String("on"))
        return true;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok, 10);
    return ok && number > 0;
}

void XRecord::setShort(const QString &key, qint16 value) { setString(key, QString::number(value)); }
void XRecord::setInt(const QString &key, qint32 value) { setString(key, QString::number(value)); }
void XRecord::setUInt(const QString &key, quint32 value) { setString(key, QString::number(value)); }
void XRecord::setLong(const QString &key, qint64 value) { setString(key, QString::number(value)); }
void XRecord::setULong(const QString &key, quint64 value) { setString(key, QString::number(value)); }
void XRecord::setFloat(const QString &key, float value) { setDouble(key, static_cast<double>(value)); }

void XRecord::setDouble(const QString &key, double value)
{
    // The "%f" form, full length (1e300 keeps all 301 digits), independent of
    // the process locale that Qt sets from the environment.
    if (!std::isfinite(value)) {
        // Non-finite values get explicit words, so "nan", "inf" and "-inf" are stored.
        setString(key, std::isnan(value) ? QStringLiteral("nan")
                                         : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf")));
        return;
    }
    // The largest double in fixed form is about 310 digits plus ".000000" and a sign, which fits
    // in 400 chars.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        // If to_chars reports an error, QString::number writes the same "%f" form instead.
        setString(key, QString::number(value, 'f', 6));
        return;
    }
    // result.ptr marks the end of the written text. No terminator is written, so the length is
    // passed.
    setString(key, QString::fromLatin1(buffer, int(result.ptr - buffer)));
}

qint16 XRecord::getShort(const QString &key, qint16 defaultValue) const
{
    // Keeps the low 16 bits of the 32-bit result. For example, "70000" (0x11170) gives 4464
    // (0x1170), and "-1" stays -1.
    return static_cast<qint16>(static_cast<quint16>(getInt(key, defaultValue) & 0xFFFF));
}

qint32 XRecord::getInt(const QString &key, qint32 defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    bool ok = false;
    // Non-numeric text, trailing characters ("12abc") or a value outside 32 bits give the default.
    const int value = getString(key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

quint32 XRecord::getUInt(const QString &key, quint32 defaultValue) const
{
    // The default goes through qint32, so for example 0xFFFFFFFF becomes -1 and is masked back
    // unchanged. The stored text is parsed as 64-bit and its low 32 bits are kept: "-1" gives
    // 4294967295 and "4294967296" gives 0.
    const qint64 wide = getLong(key, static_cast<qint64>(static_cast<qint32>(defaultValue)));
    return static_cast<quint32>(static_cast<quint64>(wide) & 0xFFFFFFFFu);
}

qint64 XRecord::getLong(const QString &key, qint64 defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    bool ok = false;
    const qlonglong value = getString(key).toLongLong(&ok, 10);
    return ok ? value : defaultValue;
}

quint64 XRecord::getULong(const QString &key, quint64 defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    bool ok = false;
    const qulonglong value = getString(key).toULongLong(&ok, 10);
    return ok ? value : defaultValue;
}

float XRecord::getFloat(const QString &key, float defaultValue) const
{
    return static_cast<float>(getDouble(key, static_cast<double>(defaultValue)));
}

double XRecord::getDouble(const QString &key, double defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    // A present key with unparseable text yields 0.0, not the default.
    return getString(key).toDouble(); // 0.0 when it does not convert
}

// ---- special keys ----------------------------------------------------------

void XRecord::setName(const QString &name) { setString(QStringLiteral("name"), name); }

bool XRecord::hasName() const
{
    // An empty name counts as no name. getName then returns an empty string and isName returns
    // false.
    return hasAttribute(QStringLiteral("name")) && !getString(QStringLiteral("name")).isEmpty();
}

QString XRecord::getName() const { return hasName() ? getString(QStringLiteral("name")) : QString(); }
bool XRecord::isName(const QString &name) const { return hasName() && getName() == name; }

// The usual getBool rules apply, so "on", "true" or any positive number enable.
bool XRecord::isEnabled(bool defaultValue) const { return getBool(QStringLiteral("enabled"), defaultValue); }
void XRecord::setEnabled(bool enabled) { setBool(QStringLiteral("enabled"), enabled); }
bool XRecord::hasEnabledFlag() const { return hasAttribute(QStringLiteral("enabled")); }
bool XRecord::isVisible(bool defaultValue) const { return getBool(QStringLiteral("visible"), defaultValue); }
void XRecord::setVisible(bool visible) { setBool(QStringLiteral("visible"), visible); }
bool XRecord::hasVisibleFlag() const { return hasAttribute(QStringLiteral("visible")); }

// ---- text forms ------------------------------------------------------------

QString XRecord::attributesLoop(const AttributeWriter &writer) const
{
    XStringStream stream;
    // The count is taken once, so the writer is told `last` exactly for the final entry and can
    // put separators between entries. An empty map gives an empty string.
    const quint32 count = countAttributes();
    quint32 i = 0;
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it, ++i)
        writer(stream, it.key(), it.value(), i + 1 == count);
    return stream.toString();
}

QString XRecord::toStringAttributes() const
{
    // For example, {a:1, b:2} gives "a: '1', b: '2'".
    return attributesLoop([](QTextStream &s, const QString &key, const QString &value, bool last) {
        s << key << ':' << " '" << value << '\'';
        if (!last)
            s << ", ";
    });
}

QString XRecord::toStringCmd() const
{
    // Gives "--a 1 --b 2". Values are not quoted, so a value containing blanks reads as several
    // words.
    return attributesLoop([](QTextStream &s, const QString &key, const QString &value, bool last) {
        s << "--" << key << ' ' << value;
        if (!last)
            s << ' ';
    });
}

QString XRecord::toStringEnv() const
{
    // Gives "a=1 b=2".
    return attributesLoop([](QTextStream &s, const QString &key, const QString &value, bool last) {
        s << key << '=' << value;
        if (!last)
            s << ' ';
    });
}

QString XRecord::toString() const
{
    // For example, ", attributes:2, {a: '1', b: '2'}".
    return xformat(", attributes:$, {$}", countAttributes(), toStringAttributes());
}

QString XRecord::realTypeAsString() const { return QStringLiteral("XRecord"); }

void XRecord::showContents(unsigned indentation, unsigned levelBits, const KeyValueFormatter &formatter) const
{
    logAt(levelBits, indentation, xformat("$, $ attributes", realTypeAsString(), countAttributes()));
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it) {
        QString line;
        // Keys are checked in order: secret names first, then keys ending in "64", then the
        // caller's formatter or kvAsString.
        if (secret::isSecretName(it.key())) {
            // Dumps never show credentials, whatever the formatter does with them.
            line = formatter ? formatter(it.key(), QStringLiteral("***")) : kvAsString(it.key(), QStringLiteral("***"));
        } else if (it.key().endsWith(QLatin1String("64"))) {
            // Keys ending in "64" are shown base64-decoded, cut at the first NUL byte, and bypass
            // the formatter.
            QByteArray decoded = QByteArray::fromBase64(it.value().toUtf8());
            const int zero = decoded.indexOf('\0');
            if (zero >= 0)
                decoded.truncate(zero);
            line = it.key() + QLatin1String(": '") + QString::fromUtf8(decoded) + QLatin1Char('\'');
        } else if (formatter) {
            line = formatter(it.key(), it.value());
        } else {
            line = kvAsString(it.key(), it.value());
        }
        // Attribute lines sit 4 columns deeper than the header line.
        logAt(levelBits, indentation + 4, line);
    }
}

// ---- parsers ---------------------------------------------------------------

void XRecord::fromString(const QString &text, bool semicolonForm, bool splitAtLineEnds)
{
    if (semicolonForm)
        parseSemicolon(text, splitAtLineEnds);
    else
        parseClassic(text);
}

void XRecord::parseClassic(const QString &text)
{
    // A state machine over tokens: 0 takes the key (the first piece before '=' or a blank), 1
    // needs the opening quote, 2 takes the value or an immediate closing quote (empty value), and
    // 3 needs the closing quote. For example, `a="1" b=""` stores a=1 and b="". A malformed token
    // stops parsing with a warning, but pairs stored before it stay. A pair left unfinished at the
    // end of the text is dropped silently.
    const QStringList tokens = splitAt(text, "\"", true);
    int state = 0;
    QString key;
    QString value;
    for (const QString &token : tokens) {
        switch (state) {
        case 0: {
            const QStringList sub = splitAt(token.trimmed(), "= \t", true);
            if (sub.isEmpty()) {
                logWarn("qel::parseAttributesClassic, key, toks_Sub.size() == 0");
                return;
            }
            key = sub.first();
            state = 1;
            break;
        }
        case 1:
            if (token != QUOTE) {
                logWarn("qel::parseAttributesClassic, '\"' expected,1");
                return;
            }
            state = 2;
            break;
        case 2:
            if (token == QUOTE) {
                setString(key, QString());
                key.clear();
                state = 0;
            } else {
                // The value between quotes is kept untrimmed and cannot contain a quote.
                value = token;
                state = 3;
            }
            break;
        case 3:
            if (token != QUOTE) {
                logWarn("qel::parseAttributesClassic, '\"' expected,2");
                return;
            }
            setString(key, value);
            key.clear();
            value.clear();
            state = 0;
            break;
        }
    }
}

void XRecord::parseSemicolon(const QString &text, bool splitAtLineEnds)
{
    // Quotes are dropped here (no keep). For example, `a = 1;b="x y"` stores a=1 and b=x y.
    const QStringList entries = splitAt(text, splitAtLineEnds ? ";\n\r" : ";", false);
    for (const QString &entry : entries) {
        const QStringList pieces = splitAt(entry.trimmed(), "\"", false);
        if (pieces.size() == 1) {
            const QStringList parts = splitAt(pieces.first(), "=", true);
            // An unquoted entry must split into exactly key, '=' and value. Both "a=" and "a=b=c"
            // stop parsing of all remaining entries.
            if (parts.size() != 3 || parts.at(1).trimmed() != QLatin1String("="))
                return;
            setString(parts.at(0).trimmed(), parts.at(2).trimmed());
        } else if (pieces.size() == 2) {
            // A quoted entry's key part must reduce to a single word. Entries with more than two
            // quote pieces are skipped.
            const QStringList keyParts = splitAt(pieces.first(), "= ", false);
            if (keyParts.size() != 1)
                return;
            setString(keyParts.first(), pieces.at(1).trimmed());
        }
    }
}

void XRecord::fromEnvironment()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    // Same-named keys are overwritten, and other existing keys are kept.
    for (const QString &name : names)
        setString(name, environment.value(name));
}

// Only logs. The attributes are not touched.
void XRecord::reset() { logDebug("XRecord::reset"); }

} // namespace qel
