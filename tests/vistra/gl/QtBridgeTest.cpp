/*
 * Checks qtBridge's conversions between qel's Matrix4 and Vector3 and Qt's QMatrix4x4 and
 * QVector3D, and its matrix text forms. Matrix4 is built row by row from sixteen values.
 * convert_matrix_from_qel transposes while convert_matrix_from_qt keeps the layout, so a round
 * trip gives the transpose and only a symmetric matrix comes back unchanged.
 */
#include "qel/vistra/qtBridge.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Exact float comparison, element by element.
bool sameElements(const Matrix4 &a, const Matrix4 &b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.getElements()[i] != b.getElements()[i])
            return false;
    }
    return true;
}

TEST(QtBridge, MatrixRoundTripIsTheTranspose)
{
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const QMatrix4x4 q = qtBridge::convert_matrix_from_qel(m);
    // m holds 5 at row 1, column 0; it lands at row 0, column 1 of the Qt matrix.
    EXPECT_EQ(q(0, 1), 5.0f); // row 0 of Qt's matrix is column 0 of m
    const Matrix4 back = qtBridge::convert_matrix_from_qt(q);
    float t[16];
    m.getTransposed(t);
    // The expected matrix is built from m's transposed elements.
    EXPECT_TRUE(sameElements(back, Matrix4(t, false)));

    const Matrix4 symmetric(1, 2, 3, 4, 2, 5, 6, 7, 3, 6, 8, 9, 4, 7, 9, 10);
    EXPECT_TRUE(
        sameElements(qtBridge::convert_matrix_from_qt(qtBridge::convert_matrix_from_qel(symmetric)), symmetric));

    // A Qt matrix comes over as the same matrix.
    QMatrix4x4 translation;
    translation.translate(1, 2, 3);
    const Matrix4 fromQt = qtBridge::convert_matrix_from_qt(translation);
    // The translation 1 and 2 lands in elements 3 and 7, where a row-major Matrix4 keeps it.
    EXPECT_EQ(fromQt.getElements()[3], 1.0f);
    EXPECT_EQ(fromQt.getElements()[7], 2.0f);

    const QVector3D v = qtBridge::convert_vector_from_qel(Vector3(1, -2, 3));
    EXPECT_EQ(v, QVector3D(1, -2, 3));
    EXPECT_EQ(qtBridge::convert_vector_from_qt(v).getY(), -2.0f);
}

TEST(QtBridge, TextForms)
{
    const Matrix4 m(1, -0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Each value gets a sign and two places; each row is bracketed, and rows are separated by
    // spaces.
    EXPECT_EQ(qtBridge::toString(m),
        QStringLiteral("[+1.00 -0.50 +0.00 +0.00] [+0.00 +1.00 +0.00 +0.00] "
                       "[+0.00 +0.00 +1.00 +0.00] [+0.00 +0.00 +0.00 +1.00]"));
    QMatrix4x4 q;
    q(0, 1) = -0.5f;
    // Setting Qt's row 0, column 1 gives the same text as m's -0.5, so toString reads a QMatrix4x4
    // by rows too.
    EXPECT_EQ(qtBridge::toString(q), qtBridge::toString(m));

    kit::LogCapture log;
    // Logs the four rows, each between "[ " and " ]".
    qtBridge::printMatrix4(2, q);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count(QStringLiteral("[ ")), 4);
    EXPECT_TRUE(log.hasText(QStringLiteral("[ +1.00 -0.50 +0.00 +0.00 ]")));
}

} // namespace
