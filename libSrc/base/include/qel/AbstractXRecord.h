/*
 * Declares a stateless interface for attribute records addressed by string keys: typed setters and
 * getters, name and enabled accessors, and text forms. Each typed getter takes a caller-supplied
 * default. showContents passes each key and value through a formatter, so callers can change the
 * line format without subclassing. Derived classes supply all storage and behaviour.
 */
#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <functional>

namespace qel {

// The interface of attribute records: text access, typed getters and setters,
// the name and flag keys, and the text forms. It holds no data. Records are
// never deleted through this interface, hence the protected destructor.
class BASE_EXPORT AbstractXRecord
{
public:
    using KeyValueFormatter = std::function<QString(const QString &key, const QString &value)>;

    // The default formatter of showContents: key a, value 1 give  a: '1'
    static KeyValueFormatter kvAsString;

    // The default argument names the non-const static kvAsString itself, so reassigning kvAsString
    // changes the output of every later call that omits the formatter.
    virtual void showContents(unsigned indentation, unsigned levelBits,
                              const KeyValueFormatter &formatter = kvAsString) const = 0;
    virtual QString toString() const = 0;
    virtual QString toStringAttributes() const = 0;
    virtual QString realTypeAsString() const = 0;

    virtual void setBool(const QString &key, bool value) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void setShort(const QString &key, qint16 value) = 0;
    virtual void setInt(const QString &key, qint32 value) = 0;
    virtual void setUInt(const QString &key, quint32 value) = 0;
    virtual void setLong(const QString &key, qint64 value) = 0;
    virtual void setULong(const QString &key, quint64 value) = 0;
    virtual void setFloat(const QString &key, float value) = 0;
    virtual void setDouble(const QString &key, double value) = 0;

    // Only getString has a default for its default value (a null QString); every numeric getter
    // requires the caller to state one.
    virtual QString getString(const QString &key, const QString &defaultValue = QString()) const = 0;
    virtual qint16 getShort(const QString &key, qint16 defaultValue) const = 0;
    virtual qint32 getInt(const QString &key, qint32 defaultValue) const = 0;
    virtual quint32 getUInt(const QString &key, quint32 defaultValue) const = 0;
    virtual qint64 getLong(const QString &key, qint64 defaultValue) const = 0;
    virtual quint64 getULong(const QString &key, quint64 defaultValue) const = 0;
    virtual float getFloat(const QString &key, float defaultValue) const = 0;
    virtual double getDouble(const QString &key, double defaultValue) const = 0;

    virtual quint32 countAttributes() const = 0;
    virtual bool hasAttributes() const = 0;
    virtual bool hasAttribute(const QString &key) const = 0;
    virtual bool isString(const QString &key, const QString &text) const = 0;
    virtual bool hasKey(const QString &key) const = 0;

    virtual void setName(const QString &name) = 0;
    virtual bool isName(const QString &name) const = 0;
    virtual QString getName() const = 0;
    virtual bool hasName() const = 0;
    virtual bool isEnabled(bool defaultValue) const = 0;
    virtual void setEnabled(bool enabled) = 0;

    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;

protected:
    // The protected copy operations let derived records copy and assign their base part. The
    // protected non-virtual destructor makes deleting through an AbstractXRecord pointer a compile
    // error outside derived classes, so no virtual destructor is needed.
    AbstractXRecord() = default;
    AbstractXRecord(const AbstractXRecord &) = default;
    AbstractXRecord &operator=(const AbstractXRecord &) = default;
    ~AbstractXRecord() = default;
};

} // namespace qel
