#pragma once

#include "qel/BaseExport.h"

#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace qel {

// One `--key value` item; a key given without value holds an empty value.
struct BASE_EXPORT CommandLineItem
{
    QString key;
    QString value;
};

// Text forms of CommandLine::toString.
enum FORMAT_STR : int {
    FORMAT_STR_PROGRAM = 0, // program, command, items
    FORMAT_STR_COMMAND = 1, // command, items
    FORMAT_STR_ITEMS = 2,   // items only (and any other value)
};

// The parsed command line of a program: program, command and `--key value`
// items, plus the keys a context declares as must-have or optional. One-dash
// short options are not items; checkKeys expands them into declared keys.
// Keys and values are stored unchanged. Not locked: one thread at a time.
class BASE_EXPORT CommandLine
{
public:
    using ItemMap = QMap<QString, CommandLineItem>;

    CommandLine() = default;
    CommandLine(const CommandLine &) = default;
    CommandLine(CommandLine &&) noexcept = default;
    CommandLine &operator=(const CommandLine &) = default;
    CommandLine &operator=(CommandLine &&) noexcept = default;
    virtual ~CommandLine();

    // --- parsing ----------------------------------------------------------
    // Program, command and items from a C argument vector; the key lists stay.
    void fromMain(int argc, const char *const *argv);
    // Command and items from one text (no program); clears items, command and
    // both key lists first. False, with an ERROR line, when it cannot be parsed.
    bool fromString(const QString &text);
    // Program, command and items from a URL's query ("prog;cmd;k=v;flag").
    // False for an invalid URL or one without a query; nothing is cleared.
    bool fromURL(const QString &url);
    bool fromURL(const QUrl &url);

    // --- declared keys ------------------------------------------------------
    void addMustHaveKeys(const QString &list);
    void addOptionalKeys(const QString &list);
    // Expands one-letter options from the process arguments into the one
    // declared key that begins with the letter, then: all must-have keys
    // present and no "help" item.
    bool checkKeys();
    QString getFirstMissingKey() const;
    const QStringList &getMustHaveKeys() const { return mustHaveKeys; }
    const QStringList &getOptionalKeys() const { return optionalKeys; }

    // --- reading ------------------------------------------------------------
    bool hasKey(const QString &key) const;
    bool operator[](const QString &key) const { return hasKey(key); }
    bool hasCommand() const;
    QString getString(const QString &key, const QString &defaultValue = QString()) const;
    // The value with $(NAME) placeholders replaced and ' turned into ".
    QString getStringExt(const QString &key, const QString &defaultValue = QString()) const;
    bool isString(const QString &key, const QString &text) const;
    bool isBool(const QString &key, bool defaultValue) const;
    bool getBool(const QString &key, bool defaultValue) const { return isBool(key, defaultValue); }
    qint32 getInt(const QString &key, qint32 defaultValue) const;
    quint32 getUInt(const QString &key, quint32 defaultValue) const;
    quint64 getULong(const QString &key, quint64 defaultValue) const;
    float getFloat(const QString &key, float defaultValue) const;
    double getDouble(const QString &key, double defaultValue) const;
    QFileInfo getFile(const QString &key, const QFileInfo &defaultValue = QFileInfo()) const;
    QVector<CommandLineItem> getItems() const;
    const QString &getProgram() const { return program; }
    const QString &getCommand() const { return command; }
    // Qt's application name without a trailing ".exe", ".EXE" or ".Exe".
    static QString getProgramName();
    // The process's main command line (the first kernel); null, with a line on
    // Qt's debug output, before a kernel exists.
    static CommandLine *getCMD();

    // --- writing ------------------------------------------------------------
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void setChar(const QString &key, char value);
    void setShort(const QString &key, qint16 value);
    void setInt(const QString &key, qint32 value);
    void setLONG(const QString &key, qint64 value);
    void setFloat(const QString &key, float value);
    void setDouble(const QString &key, double value);
    void setProgram(const QString &text) { program = text; }
    void setCommand(const QString &text) { command = text; }

    // --- text forms and help ----------------------------------------------
    QString toString(FORMAT_STR format) const;
    QString toStringURL(FORMAT_STR format) const;
    // "run --open arg --n arg [ --x arg ]"
    QString buildCommandLineExample(bool withOptional) const;
    // Logs the usage help and returns 6, the exit code for an argument problem.
    int showExample(const QString &exampleArgs, const QString &description) const;
    void showParsedArgs(unsigned indentation) const;

    // Set by the first kernel to itself; later kernels leave it. Cleared when
    // that kernel is destroyed.
    static CommandLine *cmdMain;

protected:
    QString getArgument(const QString &key) const;

    QString program;
    QString command;
    ItemMap items;
    QStringList mustHaveKeys;
    QStringList optionalKeys;
};

// Splits a URL query into items at ";" or "&" outside double quotes; each item
// keeps its separator. An unclosed quote drops the unfinished item (ERROR line).
BASE_EXPORT QStringList getKeyValsAsArray(const QString &query);

} // namespace qel
