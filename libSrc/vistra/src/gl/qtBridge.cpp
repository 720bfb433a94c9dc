/*
 * Converts vectors and 4x4 matrices between qel and Qt types, and formats matrices as text in four
 * bracketed groups of four values. Qt matrices are first copied into row order by qtRows, so both
 * kinds print row by row through the same float-array path.
 */
#include "qel/vistra/qtBridge.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"

namespace qel {
namespace qtBridge {

namespace {

// Formats four consecutive values between the given open and close strings, separated by spaces.
QString row(const float *v, const char *open, const char *close)
{
    return QLatin1String(open) + formatFloat(v[0]) + QLatin1Char(' ') + formatFloat(v[1]) + QLatin1Char(' ')
        + formatFloat(v[2]) + QLatin1Char(' ') + formatFloat(v[3]) + QLatin1String(close);
}

// Qt keeps its data by columns; the rows laid out one after another.
void qtRows(const QMatrix4x4 &m, float *rows)
{
    // m(r, c) is row r, column c, so the output array is row-major.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r * 4 + c] = m(r, c);
}

} // namespace

QVector3D convert_vector_from_qel(const Vector3 &v)
{
    return QVector3D(v.getX(), v.getY(), v.getZ());
}

Vector3 convert_vector_from_qt(const QVector3D &v)
{
    return Vector3(v.x(), v.y(), v.z());
}

Matrix4 convert_matrix_from_qt(const QMatrix4x4 &m)
{
    // Qt's column data is passed with true, as GLTools::fromGL_Matrix does with GL data.
    return Matrix4(m.constData(), true);
}

QMatrix4x4 convert_matrix_from_qel(const Matrix4 &m)
{
    const float *e = m.getElements();
    // The Qt matrix's first row is e[0], e[4], e[8], e[12]; each row takes every fourth element.
    return QMatrix4x4(
        e[0], e[4], e[8], e[12], e[1], e[5], e[9], e[13], e[2], e[6], e[10], e[14], e[3], e[7], e[11], e[15]);
}

QString toString(const Matrix4 &m)
{
    return toString(m.getElements());
}

QString toString(const float *values)
{
    QEL_CHECK_NULL(values);
    // Produces "[a b c d] [e f g h] ..." on one line, one bracket per group of four.
    return row(values, "[", "]") + QLatin1Char(' ') + row(values + 4, "[", "]") + QLatin1Char(' ')
        + row(values + 8, "[", "]") + QLatin1Char(' ') + row(values + 12, "[", "]");
}

QString toString(const QMatrix4x4 &m)
{
    float rows[16];
    qtRows(m, rows);
    return toString(rows);
}

void printMatrix4(std::uint32_t indentation, const Matrix4 &m)
{
    printMatrix4(indentation, m.getElements());
}

void printMatrix4(std::uint32_t indentation, const float *values)
{
    QEL_CHECK_NULL(values);
    // One indented log line per group of four values.
    for (int r = 0; r < 4; ++r)
        logDebugIndented(indentation, "$", row(values + r * 4, "[ ", " ]"));
}

void printMatrix4(std::uint32_t indentation, const QMatrix4x4 &m)
{
    float rows[16];
    qtRows(m, rows);
    printMatrix4(indentation, rows);
}

} // namespace qtBridge
} // namespace qel
