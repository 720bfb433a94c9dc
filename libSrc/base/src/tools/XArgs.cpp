/*
 * Parses a command-line style text into key/value pairs held by the XRecord base. Each "--key"
 * word starts a key, stored at first with KEY_ONLY, and each following word is stored under the
 * current key with surrounding double quotes removed. Blanks inside quotes are swapped for
 * PROTECTED_BLANK before the split and put back afterwards, so a quoted value stays one word.
 * Lookups give an empty string for absent keys, and replacedEnvironment fills each $(name) from
 * the stored values.
 */
#include "qel/XArgs.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"

namespace qel {

// Value stored for a key given without a value, so a bare "--flag" still shows up in hasKey.
const QString XArgs::KEY_ONLY = QStringLiteral("NIX");

namespace {

// Stands for a blank inside quotes while the text is split at blanks.
constexpr char16_t PROTECTED_BLANK = 0x03E7;

} // namespace

XArgs::~XArgs() = default;

void XArgs::fromString(const QString &text, bool semicolonForm, bool splitAtLineEnds)
{
    XRecord::fromString(text, semicolonForm, splitAtLineEnds);
}

void XArgs::fromString(const QString &text)
{
    QString copy = text;
    bool inQuotes = false;
    // The quote signs themselves stay in the copy; only the blanks between them are swapped.
    for (QChar &c : copy) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            inQuotes = !inQuotes;
        else if (inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
            c = QChar(PROTECTED_BLANK);
    }
    // Parsing goes on after this message, with every blank after the open quote still protected.
    if (inQuotes) {
        logError("***");
        logError("XArgs::from_String_old, string not closed '$'", text);
        logError("***");
    }

    // Example: --dir "a b" --v splits into --dir, "a b" (its blank protected) and --v, giving dir
    // = a b and v = KEY_ONLY.
    const Tokenizer words(copy, QStringLiteral(" \t"), false);
    QString key;
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const QString word = words.tokenAt(i);
        if (word.startsWith(QLatin1String("--"))) {
            key = word.mid(2);
            if (key.isEmpty())
                logError("XArgv::from_String_old, -- without key is not allowed !");
            else
                setString(key, KEY_ONLY);
            // key stays set after a value, so further words are set under the same key again;
            // words before any "--key" go under the empty key.
            continue;
        }
        QString value = word;
        // Only a double quote is stripped here; a single quote stays part of the value.
        if (value.startsWith(QLatin1Char('"')))
            value.remove(0, 1);
        if (!value.isEmpty() && value.endsWith(QLatin1Char('"')))
            value.chop(1);
        value.replace(QChar(PROTECTED_BLANK), QLatin1Char(' '));
        setString(key, value);
    }
}

QString XArgs::operator[](const QString &key) const
{
    // An absent key yields an empty QString.
    return hasKey(key) ? getString(key) : QString();
}

void XArgs::setKeyOnly(const QString &key) { setString(key, KEY_ONLY); }

QString XArgs::replacedEnvironment(const QString &text) const
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // Example: with a = 1, "x$(a)y" becomes "x1y"; $(b) with no key b is copied as it stands,
        // and a "$(" with no closing ")" is copied character by character.
        if (text.at(i) == QLatin1Char('$') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('(')) {
            const int close = text.indexOf(QLatin1Char(')'), i + 2);
            if (close >= 0) {
                const QString name = text.mid(i + 2, close - i - 2);
                if (hasKey(name))
                    out += getString(name, QString());
                else
                    out += text.midRef(i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

void XArgs::show(unsigned indentation) const
{
    showContents(indentation, LOG_LEVEL_DEBUG, kvAsString);
}

QString XArgs::toString() const { return QStringLiteral("XArgs"); }

} // namespace qel
