#pragma once

// Conversions and text forms between the framework's Matrix4/Vector3 and Qt's
// QMatrix4x4/QVector3D. A Matrix4 stores its floats row by row.

#include "qel/Matrix4.h"
#include "qel/Vector3.h"
#include "qel/vistra/VistraExport.h"

#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <cstdint>

namespace qel {
namespace qtBridge {

VISTRA_EXPORT QVector3D convert_vector_from_qel(const Vector3 &v);
VISTRA_EXPORT Vector3 convert_vector_from_qt(const QVector3D &v);
// The same matrix.
VISTRA_EXPORT Matrix4 convert_matrix_from_qt(const QMatrix4x4 &m);
// The transpose of m: its stored floats are read as Qt's column-major data.
VISTRA_EXPORT QMatrix4x4 convert_matrix_from_qel(const Matrix4 &m);

// "[a b c d] [e f g h] ..." with two decimals and "+" for values >= 0.
VISTRA_EXPORT QString toString(const Matrix4 &m);
VISTRA_EXPORT QString toString(const float *values);
VISTRA_EXPORT QString toString(const QMatrix4x4 &m);
// Four DEBUG lines "[ a b c d ]", one per row.
VISTRA_EXPORT void printMatrix4(std::uint32_t indentation, const Matrix4 &m);
VISTRA_EXPORT void printMatrix4(std::uint32_t indentation, const float *values);
VISTRA_EXPORT void printMatrix4(std::uint32_t indentation, const QMatrix4x4 &m);

} // namespace qtBridge
} // namespace qel
