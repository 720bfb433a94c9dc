/*
 * Child reads the type and count limits from its attributes. count maps "*" or "n" to UNBOUNDED
 * and a decimal number to its value. Anything else that fails to convert, an empty string
 * included, becomes 0.
 */
#include "qel/Child.h"

#include "qel/xformat.h"

namespace qel {

Child::~Child() = default;

QString Child::toString() const
{
    return xformat("theType '$', countMin:$, countMax:$", getTheType(), countMin(), countMax());
}

QString Child::getTheType() const
{
    return getString(QStringLiteral("type"));
}

std::uint32_t Child::count(const QString &key) const
{
    const QString text = getString(key);
    if (text == QLatin1String("*") || text == QLatin1String("n"))
        return UNBOUNDED;
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

std::uint32_t Child::countMin() const
{
    return count(QStringLiteral("countMin"));
}

std::uint32_t Child::countMax() const
{
    return count(QStringLiteral("countMax"));
}

} // namespace qel
