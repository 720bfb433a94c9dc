/*
 * Defines the Matrix4d constants and forwards its text and logging helpers to the shared
 * templates; unlike Matrix4, toString always gives the long 30-decimal form.
 */
#include "qel/Matrix4d.h"

#include "Matrix4Text_p.h"

namespace qel {

const Matrix4d Matrix4d::IDENTITY;
const Matrix4d Matrix4d::ZERO(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

QString Matrix4d::toString() const
{
    return detail::matrix4LongText(m_e);
}

QString Matrix4d::format(double value)
{
    return detail::matrix4Cell(value);
}

void Matrix4d::print(unsigned int indentation) const
{
    detail::matrix4Print(m_e, indentation);
}

void Matrix4d::show(unsigned int indentation, bool columnOrder) const
{
    detail::matrix4Show(m_e, "Matrix4d", indentation, columnOrder);
}

} // namespace qel
