/*
 * Defines the Matrix4 constants and forwards its text and logging helpers to the templates shared
 * with Matrix4d; only the short toString form is built here.
 */
#include "qel/Matrix4.h"

#include "Matrix4Text_p.h"

namespace qel {

const Matrix4 Matrix4::IDENTITY;
const Matrix4 Matrix4::ZERO(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

QString Matrix4::toString(bool flag) const
{
    // With flag set, each row goes on its own line with 30 decimals; otherwise each row becomes a
    // compact [a,b,c,d] group, appended with nothing in between.
    if (flag)
        return detail::matrix4LongText(m_e);
    QString text;
    for (int i = 0; i < 4; ++i)
        text += xformat("[$,$,$,$]", m_e[i * 4], m_e[i * 4 + 1], m_e[i * 4 + 2], m_e[i * 4 + 3]);
    return text;
}

QString Matrix4::format(float value)
{
    return detail::matrix4Cell(value);
}

void Matrix4::print(unsigned int indentation) const
{
    detail::matrix4Print(m_e, indentation);
}

void Matrix4::show(unsigned int indentation, bool columnOrder) const
{
    detail::matrix4Show(m_e, "Matrix4", indentation, columnOrder);
}

} // namespace qel
