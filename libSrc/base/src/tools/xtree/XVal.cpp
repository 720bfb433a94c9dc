/*
 * XVal holds a type-erased value: a pointer to its data, the type name, a category, and an
 * XDestructor that frees the data. It is moved rather than copied here. A move hands the pointer
 * and destructor over and nulls them in the source, so only the target frees the data. _setData
 * and destroyData free any held data before replacing it. Text and display go through an
 * XTypeSupporter, by default basicTypes().
 */
#include "qel/XVal.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <cstring>

namespace qel {

// When set, trace messages are logged in the constructors, the move assignment and the destructor.
bool XVal::flagDebug = false;

XVal::XVal()
{
    if (flagDebug)
        logTest("XVal::XVal");
}

XVal::XVal(XVal &&other) noexcept
    : m_type(other.m_type)
    , m_data(other.m_data)
    , m_destructor(other.m_destructor)
    , m_category(other.m_category)
{
    if (flagDebug)
        logTest("XVal::XVal - MOVE");
    other.m_data = nullptr;
    other.m_destructor.setNull();
}

XVal &XVal::operator=(XVal &&other) noexcept
{
    if (this == &other)
        return *this;
    if (flagDebug)
        logTest("XVal::operator= MOVE");
    // The held data is freed before other's is taken; otherwise it would be lost without being
    // destroyed.
    if (!m_destructor.isNull()) {
        if (flagDebug)
            logTest("XVal::operator= MOVE - destruct !");
        m_destructor.kill();
    }
    m_type = other.m_type;
    m_data = other.m_data;
    m_category = other.m_category;
    m_destructor = other.m_destructor;
    other.m_data = nullptr;
    other.m_destructor.setNull();
    return *this;
}

XVal::~XVal()
{
    if (flagDebug)
        logTest("XVal::~XVal, destruction start_global");
    // Data is freed only when both the pointer and the destructor are set, so a moved-from value
    // frees nothing.
    if (m_data && !m_destructor.isNull()) {
        if (flagDebug)
            logTest("XVal::~XVal, DESTRUCT");
        m_destructor.kill();
    }
    if (flagDebug)
        logTest("XVal::~XVal, destruction finished");
}

bool XVal::isSamePointer(const void *pMem) const
{
    QEL_CHECK_NULL(pMem);
    return m_data == pMem;
}

std::uint32_t XVal::countElements() const
{
    if (!m_data) {
        logError("XVal::countElements, pVal == nullptr");
        return 0;
    }
    std::uint32_t n = 0;
    // The count is the first four bytes of the data; memcpy reads them without assuming alignment.
    std::memcpy(&n, m_data, sizeof n);
    return n;
}

void XVal::setCountElements(std::uint32_t count)
{
    if (!m_data) {
        logError("XVal::setCountElements, pVal == nullptr");
        return;
    }
    std::memcpy(m_data, &count, sizeof count);
}

void XVal::destroyData()
{
    m_destructor.kill();
    m_data = nullptr;
}

void XVal::_setData(void *data, const XDestructor &destructor, const QString &type)
{
    // Any held data is freed first, so replacing a value never leaks the old one.
    destroyData();
    m_data = data;
    m_destructor = destructor;
    m_type = type;
}

void XVal::logReplace() { logError("XVal::setValMove, destruc ????"); }

QString XVal::categoryToString(std::uint8_t category)
{
    switch (category) {
    case XObject::SIMPLE:
        return QStringLiteral("SIMPLE");
    case XObject::TREE:
        return QStringLiteral("TREE");
    case XObject::ARRAY:
        return QStringLiteral("ARRAY");
    case XObject::LINK:
        return QStringLiteral("LINK");
    default:
        return QStringLiteral("UNKNOWN-CATEGORY");
    }
}

QString XVal::toStringExtended(const XTypeSupporter &supporter) const
{
    if (!m_data)
        return QStringLiteral("pVal == nullptr");
    // Every result starts with the type name and ", ", followed by text that depends on the
    // category.
    QString text = m_type + QStringLiteral(", ");
    switch (m_category) {
    case XObject::ARRAY:
        return text + supporter.arrayAsString(*static_cast<const XTreeArray *>(object()));
    case XObject::TREE:
        return text + QStringLiteral("XTREE?");
    case XObject::SIMPLE: {
        const QString value = supporter.val_simpleType_as_String(*this);
        if (value.isEmpty())
            return text + xformat("XTypeSupporter@$<$> not supported!", supporter.getName(), m_type);
        return text + value;
    }
    default:
        logError("XVal::toStringExtended - wrong place her, category:$", int(m_category));
        return text;
    }
}

QString XVal::toString() const { return toStringExtended(XTypeSupporter::basicTypes()); }

void XVal::showExtended(unsigned indent, const XTypeSupporter &supporter) const
{
    if (!m_data)
        return;
    // Trees are shown at the given indent, and arrays four columns deeper.
    if (m_category == XObject::TREE)
        static_cast<const XTree *>(object())->show(supporter, indent, QString(), false, -1);
    else if (m_category == XObject::ARRAY)
        static_cast<const XTreeArray *>(object())->showExtended(indent + 4, supporter);
}

} // namespace qel
