#pragma once

// The process-wide table of the functions of the simple value types, by type
// name: value writer and reader, array writer and reader, text form. Made
// and filled once, on first use (thread-safe), and only read afterwards.

#include "qel/BaseExport.h"

#include <QHash>
#include <QString>

#include <cstdint>

namespace qel {

class XDataStream;
class XTreeArray;
class XVal;

class BASE_EXPORT XFunctionMapper
{
public:
    // Writes the payload of one value.
    using ValueWriter = void (*)(XDataStream &, const XVal &);
    // Reads one payload into the value; false when the stream failed.
    using ValueReader = bool (*)(XDataStream &, XVal &);
    // Writes the element block; false when it was not written whole.
    using ArrayWriter = bool (*)(XDataStream &, const XTreeArray &);
    // Reads count elements into a new array held by the value; false (and
    // nothing kept) when the stream is damaged or too short.
    using ArrayReader = bool (*)(XDataStream &, XVal &, std::uint64_t);
    using TextForm = QString (*)(const XVal &);

    virtual ~XFunctionMapper();

    static const XFunctionMapper &instance();

    // Registers the five functions of a type; a name already present is
    // refused with an ERROR line.
    bool addFunction(const QString &name, ValueWriter valueWriter, ValueReader valueReader, ArrayWriter arrayWriter,
                     ArrayReader arrayReader, TextForm textForm);

    bool contains(const QString &name) const { return m_valueWriters.contains(name); }
    ValueWriter valueWriter(const QString &name) const { return m_valueWriters.value(name); }
    ValueReader valueReader(const QString &name) const { return m_valueReaders.value(name); }
    ArrayWriter arrayWriter(const QString &name) const { return m_arrayWriters.value(name); }
    ArrayReader arrayReader(const QString &name) const { return m_arrayReaders.value(name); }
    TextForm textForm(const QString &name) const { return m_textForms.value(name); }
    int size() const { return m_valueWriters.size(); }

private:
    XFunctionMapper();

    QHash<QString, ValueWriter> m_valueWriters;
    QHash<QString, ValueReader> m_valueReaders;
    QHash<QString, ArrayWriter> m_arrayWriters;
    QHash<QString, ArrayReader> m_arrayReaders;
    QHash<QString, TextForm> m_textForms;
};

} // namespace qel
