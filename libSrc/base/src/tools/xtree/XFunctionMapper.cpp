/*
 * Keeps five functions for each type name: writer and reader for one value, writer and reader for
 * an array block, and a text form. The shared instance registers the simple types once and is
 * handed out as const.
 */
#include "qel/XFunctionMapper.h"

#include "XSimpleTypes_p.h"

#include "qel/Logger.h"

namespace qel {

XFunctionMapper::XFunctionMapper() { detail::registerSimpleTypes(*this); }

XFunctionMapper::~XFunctionMapper() = default;

const XFunctionMapper &XFunctionMapper::instance()
{
    // Made on first use; C++ makes the first use thread-safe.
    static const XFunctionMapper mapper;
    return mapper;
}

bool XFunctionMapper::addFunction(const QString &name, ValueWriter valueWriter, ValueReader valueReader,
                                  ArrayWriter arrayWriter, ArrayReader arrayReader, TextForm textForm)
{
    // A name already present is refused and keeps its first functions. All five maps are filled
    // together, so checking one map is enough.
    if (m_valueWriters.contains(name)) {
        logError("XFunctionMapper::addFunction, function <$> already present", name);
        return false;
    }
    m_valueWriters.insert(name, valueWriter);
    m_valueReaders.insert(name, valueReader);
    m_arrayWriters.insert(name, arrayWriter);
    m_arrayReaders.insert(name, arrayReader);
    m_textForms.insert(name, textForm);
    return true;
}

} // namespace qel
