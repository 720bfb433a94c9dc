/*
 * Checks the qel matrix classes Matrix2, Matrix3, Matrix4 and Matrix4d with GoogleTest. It covers
 * construction, element storage order, how vectors and matrices multiply, products whose target is
 * also a factor, inversion, rotations, lookAt and text output. Matrices come from literal values
 * or from seeded random engines, so each run sees the same numbers. Results are compared either
 * bitwise with operator== or by value with nearlyEqual. Log output is captured by kit::LogCapture,
 * and sync must succeed before its lines are queried.
 */
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/Matrix2.h"
#include "qel/Matrix3.h"
#include "qel/Matrix4.h"
#include "qel/Matrix4d.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/Vector4d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using qel::GMath;
using qel::Matrix2;
using qel::Matrix3;
using qel::Matrix4;
using qel::Matrix4d;
using qel::Vector2;
using qel::Vector3;
using qel::Vector4;
using qel::Vector4d;

// Compares the first count elements through operator[] as doubles. The negated <= makes any NaN
// difference fail, so a NaN element is never near anything. count defaults to 16 for 4x4 matrices,
// and callers pass 9 for Matrix3. A tolerance of 0 compares values rather than bits, so -0 and +0
// match here, while operator== tells them apart.
template <typename M>
bool nearlyEqual(const M &a, const M &b, double tolerance, int count = 16)
{
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(double(a[i]) - double(b[i])) <= tolerance))
            return false;
    return true;
}

TEST(Matrix, ConstructionAndStorageOrder)
{
    // The default constructor gives the identity, and the bool argument picks the identity (true)
    // or the zero matrix (false).
    EXPECT_EQ(Matrix4(), Matrix4::IDENTITY);
    EXPECT_EQ(Matrix4(false), Matrix4::ZERO);
    EXPECT_EQ(Matrix4(true), Matrix4::IDENTITY);
    EXPECT_EQ(Matrix2().toString(), "[+1.00 +0.00] [+0.00 +1.00]");
    EXPECT_EQ(Matrix3().getDeterminant(), 1.0f);

    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    // values holds 0..15. With true the array is read column by column, so values[4] = 4 lands at
    // index 1 (e12) and values[1] = 1 lands at index 4 (e21). With false it is read row by row, so
    // each index holds its own value. operator[] is therefore row-major: index = (row-1)*4 +
    // (column-1).
    const Matrix4 columns(values, true);
    const Matrix4 rows(values, false);
    EXPECT_EQ(columns[1], 4.0f); // e12
    EXPECT_EQ(columns[4], 1.0f); // e21
    EXPECT_EQ(rows[1], 1.0f);
    EXPECT_EQ(rows[4], 4.0f);
    float back[16];
    // getTransposed fills the caller's array and returns that same pointer. Transposing the
    // column-read matrix gives back 0..15 in order.
    EXPECT_EQ(columns.getTransposed(back), back);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], float(i));
    Matrix4 t = rows;
    t.transpose();
    EXPECT_EQ(t, columns);
    // getRotation returns the upper-left 3x3 block, which for the row-read matrix is rows 0 1 2, 4
    // 5 6 and 8 9 10.
    EXPECT_EQ(rows.getRotation().toString(), "[+0.00 +1.00 +2.00] [+4.00 +5.00 +6.00] [+8.00 +9.00 +10.00]");

    double dv[16];
    for (int i = 0; i < 16; ++i)
        dv[i] = i;
    // Matrix4d uses the same storage order, and getElements exposes the same layout as operator[].
    const Matrix4d dcol(dv, true);
    EXPECT_EQ(dcol[1], 4.0);
    EXPECT_EQ(dcol.getElements()[4], 1.0);

    Matrix4 m;
    // Setters return the value they stored. Element 34 is row 3, column 4, which is index 2*4+3 =
    // 11, the slot that translate fills with z.
    EXPECT_EQ(m.setElement34(7.5f), 7.5f);
    EXPECT_EQ(m[11], 7.5f);
    Matrix3 m3;
    EXPECT_EQ(m3.setElement21(2.0f), 2.0f);
    EXPECT_EQ(m3.getElement21(), 2.0f);
    Vector3 row;
    EXPECT_EQ(m3.getRow2(row), Vector3(2, 1, 0));
    EXPECT_EQ(&m3.getRow2(row), &row);
    // Bit patterns: -0 differs from 0.
    Matrix4 negZero(false);
    negZero.setElement11(-0.0f);
    EXPECT_NE(negZero, Matrix4::ZERO);
}

TEST(Matrix, TranslationAndProductConventions)
{
    // translate writes into indices 3, 7 and 11, the fourth column. Vector4::multiply therefore
    // computes m*v for a column vector, which moves (0,0,0,1) to (1,2,3,1). multiply_left computes
    // v*m for a row vector, which picks up only the bottom row (0,0,0,1), so the point stays where
    // it is.
    Matrix4 m;
    m.translate(Vector3(1, 2, 3));
    EXPECT_EQ(m[3], 1.0f);
    EXPECT_EQ(m[7], 2.0f);
    EXPECT_EQ(m[11], 3.0f);
    Vector4 v(0, 0, 0, 1);
    v.multiply(m);
    EXPECT_EQ(v.compareMemory(Vector4(1, 2, 3, 1)), 0);
    Vector4 left(0, 0, 0, 1);
    left.multiply_left(m);
    EXPECT_EQ(left.compareMemory(Vector4(0, 0, 0, 1)), 0);
    // A Vector4d follows the same conventions when multiplied by a float Matrix4.
    Vector4d vd(0, 0, 0, 1);
    vd.multiply(m);
    EXPECT_EQ(vd.compareMemory(Vector4d(1, 2, 3, 1)), 0);
    Vector4d ld(0, 0, 0, 1);
    ld.multiply_left(m);
    EXPECT_EQ(ld.compareMemory(Vector4d(0, 0, 0, 1)), 0);

    // multiply takes the right-hand factor: T * S scales first, then translates.
    Matrix4 ts;
    ts.translate(Vector3(10, 0, 0));
    ts.multiply(Matrix4().scale(2));
    Vector4 p(1, 1, 1, 1);
    p.multiply(ts);
    // The point (1,1,1,1) is scaled to (2,2,2,1) and then shifted by 10 in x, giving (12,2,2,1).
    EXPECT_EQ(p.compareMemory(Vector4(12, 2, 2, 1)), 0);
    Matrix4 plus;
    // Adding a Vector3 to the identity has the same effect as translate.
    plus += Vector3(1, 2, 3);
    EXPECT_EQ(plus, m);

    // The rotation about z by a right angle turns x into y for column vectors.
    Matrix4 rz;
    rz.setRotationZ(GMath::HALF_PI);
    Vector4 x(1, 0, 0, 1);
    x.multiply(rz);
    EXPECT_NEAR(x.getX(), 0, 1e-6);
    EXPECT_NEAR(x.getY(), 1, 1e-6);
    // The bottom row stays (0,0,0,1), so w comes out as exactly 1.
    EXPECT_EQ(x.getW(), 1.0f);
    // Vector3::rotate is the row vector times the matrix: x turns into -y.
    Matrix3 r3;
    r3.setRotationZ(GMath::HALF_PI);
    Vector3 x3(1, 0, 0);
    x3.rotate(r3);
    EXPECT_TRUE(x3.isNearly(Vector3(0, -1, 0), 1e-6f)) << x3.toString().toStdString();
    // Vector2::rotate is the matrix times the column vector: x turns into y.
    Vector2 x2(1, 0);
    x2 *= Matrix2(GMath::HALF_PI);
    EXPECT_TRUE(x2.isNearly(Vector2(0, 1), 1e-6f));
    // A double rotation matrix can be applied to a float Vector4.
    Matrix4d rzd;
    rzd.setRotationZ(GMath::HALF_PI);
    Vector4 xf(1, 0, 0, 1);
    xf.multiply(rzd);
    EXPECT_NEAR(xf.getY(), 1, 1e-6);

    // toString(false) writes each row in brackets, with comma-separated values to six decimals and
    // no spaces.
    EXPECT_EQ(Matrix4().scale(2).toString(false),
        "[2.000000,0.000000,0.000000,0.000000][0.000000,2.000000,0.000000,0.000000]"
        "[0.000000,0.000000,2.000000,0.000000][0.000000,0.000000,0.000000,1.000000]");
}

TEST(Matrix, SelfProductsReadAllFactorsFirst)
{
    // A fixed seed makes the random matrix the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2, 2);
    float e[16];
    for (float &x : e)
        x = value(random);
    const Matrix4 a(e, false);
    Matrix4 expected(false);
    // Reference product a*a in row-major form: element (i,j) is the sum over k of a[i*4+k] *
    // a[k*4+j].
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * a[k * 4 + j];
            expected.getElements()[i * 4 + j] = s;
        }
    Matrix4 self = a;
    // Here the argument is the matrix being overwritten. Matching the reference shows that every
    // element of both factors is read before anything is written. The tolerance allows for a
    // different order of summation.
    self.multiply(self);
    EXPECT_TRUE(nearlyEqual(self, expected, 1e-5));
    Matrix4 other = a;
    // operator*= gives a result bitwise identical to multiply.
    other *= a;
    EXPECT_EQ(other, self);

    Matrix3 m3(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Matrix3 sq = m3;
    // Worked entries: row 1 times column 1 is 1*1 + 2*4 + 3*7 = 30, and row 3 times column 3 is
    // 7*3 + 8*6 + 10*10 = 169. The comparison goes through toString, so only two decimals are
    // checked.
    sq *= sq;
    EXPECT_EQ(sq.toString(), Matrix3(30, 36, 45, 66, 81, 102, 109, 134, 169).toString());

    // A vector in its own product: all old components are read before writing.
    Vector4 v(1, 2, 3, 4);
    // This permutation matrix maps (x,y,z,w) to (y,z,w,x). The last component must come from the
    // old x = 1, not from a value already overwritten.
    v.multiply(Matrix4(0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(v.compareMemory(Vector4(2, 3, 4, 1)), 0);
    Vector3 w(1, 2, 3);
    // As a row vector times the matrix, component 1 is w3 = 3, component 2 is w1 = 1 and component
    // 3 is w2 = 2.
    w.rotate(Matrix3(0, 1, 0, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(w, Vector3(3, 1, 2));
}

TEST(Matrix, Inverse)
{
    std::mt19937 random(19);
    std::uniform_real_distribution<float> value(-1, 1);
    for (int n = 0; n < 1000; ++n) {
        // Diagonally dominant, so well conditioned.
        Matrix4 m(false);
        for (int i = 0; i < 16; ++i)
            m.getElements()[i] = value(random) + (i % 5 == 0 ? 4.0f : 0.0f);
        Matrix4 product = m;
        product.multiply(m.getInverse());
        // ASSERT stops the loop at the first failing matrix and prints it in full.
        ASSERT_TRUE(nearlyEqual(product, Matrix4::IDENTITY, 1e-5)) << m.toString(false).toStdString();
        Matrix4d md(false);
        for (int i = 0; i < 16; ++i)
            md.getElements()[i] = m[i];
        Matrix4d pd = md;
        pd.multiply(md.getInverse());
        // The same matrix in double precision must meet a far tighter tolerance of 1e-12.
        ASSERT_TRUE(nearlyEqual(pd, Matrix4d::IDENTITY, 1e-12));
    }

    // Row 3 is twice row 1, so the determinant is 0. Both getInverse and invert give ZERO.
    Matrix4 singular(1, 2, 3, 4, 5, 6, 7, 8, 2, 4, 6, 8, 1, 0, 1, 0);
    EXPECT_EQ(singular.getInverse(), Matrix4::ZERO);
    singular.invert();
    EXPECT_EQ(singular, Matrix4::ZERO);
    // Small scale: the determinant 1e-9 is below EPSILON, so this inverts to ZERO.
    EXPECT_EQ(Matrix4().scale(0.001f).getInverse(), Matrix4::ZERO);
    // scale leaves element 44 at 1, so the determinant is 0.01^3 = 1e-6, which does invert. These
    // two lines together place EPSILON between 1e-9 and 1e-6.
    EXPECT_NE(Matrix4().scale(0.01f).getInverse(), Matrix4::ZERO);
    Matrix4d small;
    small.scale(0.001);
    EXPECT_TRUE(nearlyEqual(small.getInverse(), Matrix4d::ZERO, 0));
    // NaN elements: the test |det| > EPSILON fails, so ZERO.
    Matrix4 nan;
    nan.setElement11(std::nanf(""));
    EXPECT_EQ(nan.getInverse(), Matrix4::ZERO);

    Matrix4 t;
    t.translate(Vector3(1, 2, 3));
    Matrix4 back;
    back.translate(Vector3(-1, -2, -3));
    // The inverse of a translation is exactly the negated translation, so the results are bitwise
    // equal.
    EXPECT_EQ(t.getInverse(), back);
}

TEST(Matrix, RotationsAndTests)
{
    for (float angle : {0.0f, 0.3f, -1.2f, 2.5f, GMath::PI}) {
        Matrix3 m;
        EXPECT_TRUE(m.setRotationX(angle).isRotationMatrix()) << angle;
        EXPECT_TRUE(m.setRotationY(angle).isRotationMatrix()) << angle;
        EXPECT_TRUE(m.setRotationZ(angle).isRotationMatrix()) << angle;
        Matrix3 axis;
        axis.setRotation(Vector3(0, 0, 1), angle);
        // setRotation returns the matrix, which lets calls be chained. A rotation about the unit z
        // or x axis matches the dedicated setter to within 1e-6.
        EXPECT_TRUE(nearlyEqual(axis, m.setRotationZ(angle), 1e-6, 9)) << angle;
        axis.setRotation(Vector3(1, 0, 0), angle);
        EXPECT_TRUE(nearlyEqual(axis, m.setRotationX(angle), 1e-6, 9)) << angle;
        Matrix4 m4;
        m4.setRotationY(angle);
        // The rotation block of a Matrix4 Y rotation equals the Matrix3 Y rotation exactly.
        EXPECT_TRUE(nearlyEqual(m4.getRotation(), m.setRotationY(angle), 0, 9));
    }
    // These rejections cover a stretched column, a mirror, and a shear whose columns are not
    // orthogonal.
    Matrix3 scaled(1.1f, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_FALSE(scaled.isRotationMatrix());
    EXPECT_FALSE(Matrix3(1, 0, 0, 0, 1, 0, 0, 0, -1).isRotationMatrix()) << "a mirror has determinant -1";
    EXPECT_FALSE(Matrix3(1, 0.2f, 0, 0, 1, 0, 0, 0, 1).isRotationMatrix());
    EXPECT_EQ(Matrix2(1, 2, 3, 4).getDeterminant(), -2.0f);
    // Expanding along the first row: 2*(3*2 - 2*1) + 1*(1*1 - 3*1) = 8 - 2 = 6.
    EXPECT_EQ(Matrix3(2, 0, 1, 1, 3, 2, 1, 1, 2).getDeterminant(), 6.0f);

    Matrix4 keep(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The upper-left 3x3 becomes the identity and elements 41 to 43 become 0. The column 4 values
    // 4, 8 and 12 and element 44 = 16 are kept.
    keep.setIdentityRotation();
    EXPECT_EQ(keep, Matrix4(1, 0, 0, 4, 0, 1, 0, 8, 0, 0, 1, 12, 0, 0, 0, 16));
    // The nine values fill the upper-left 3x3 row by row, and everything else is left unchanged.
    keep.setRotation(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(keep, Matrix4(1, 2, 3, 4, 4, 5, 6, 8, 7, 8, 9, 12, 0, 0, 0, 16));
    // scale changes only the first three diagonal entries, leaving element 44 at 1.
    EXPECT_EQ(Matrix4().scale(2), Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));

    kit::LogCapture log;
    Matrix3 loose;
    // With z = 2, element 33 is z²(1 - cos a) + cos a = 4(1 - cos 0.5) + cos 0.5.
    loose.setRotation(Vector3(0, 0, 2), 0.5f);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "Matrix3::setRotation: The axis vector with length 2.000000 is not normalized"));
    EXPECT_EQ(loose.getElement33(), 4 * (1 - std::cos(0.5f)) + std::cos(0.5f)) << "the axis is used as given";
}

TEST(Matrix, LookAt)
{
    Matrix4 view(false);
    view.lookAt(Vector3(0, 0, 5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // With the eye at z = 5 looking at the origin and y up, the view matrix is a pure translation
    // by -5 in z.
    EXPECT_EQ(view, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1));
    Matrix4d viewd(false);
    viewd.lookAt(Vector3(0, 0, 5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // The double version, built from the same float inputs, matches exactly.
    EXPECT_TRUE(nearlyEqual(viewd, Matrix4d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1), 0));

    // The eye lands at the origin and the target on the negative z axis.
    view.lookAt(Vector3(3, 4, 5), Vector3(1, -2, 0), Vector3(0, 0, 1));
    Vector4 eye(3, 4, 5, 1);
    eye.multiply(view);
    EXPECT_NEAR(eye.getX(), 0, 1e-5);
    EXPECT_NEAR(eye.getY(), 0, 1e-5);
    EXPECT_NEAR(eye.getZ(), 0, 1e-5);
    Vector4 target(1, -2, 0, 1);
    target.multiply(view);
    EXPECT_NEAR(target.getX(), 0, 1e-5);
    EXPECT_NEAR(target.getY(), 0, 1e-5);
    // The target lies at (1,-2,0) - (3,4,5) = (-2,-6,-5) from the eye, at distance sqrt(4+36+25) =
    // sqrt(65). The tolerance is looser because this is a length.
    EXPECT_NEAR(target.getZ(), -std::sqrt(4.0f + 36 + 25), 1e-4);

    // Zero directions stay undivided: no not-a-number appears.
    Matrix4 degenerate;
    // The eye equals the target and the up vector is zero, so every direction involved is a zero
    // vector.
    degenerate.lookAt(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(0, 0, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isnan(degenerate[i])) << i;
    EXPECT_EQ(degenerate[15], 1.0f);
}

TEST(Matrix, TextForms)
{
    EXPECT_EQ(Matrix2(1.5f, -2, 0, 0.25f).toString(), "[+1.50 -2.00] [+0.00 +0.25]");
    EXPECT_EQ(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, -9).toString(),
        "[+1.00 +2.00 +3.00] [+4.00 +5.00 +6.00] [+7.00 +8.00 -9.00]");
    // The long form puts each row on a new line after a tab and writes 30 decimals with a leading
    // space. Matrix4d uses this form by default.
    const QString one = " 1.000000000000000000000000000000";
    const QString zero = " 0.000000000000000000000000000000";
    const QString longForm = "\n\t[" + one + " " + zero + " " + zero + " " + zero + "]" + "\n\t[" + zero + " " + one
        + " " + zero + " " + zero + "]" + "\n\t[" + zero + " " + zero + " " + one + " " + zero + "]" + "\n\t[" + zero
        + " " + zero + " " + zero + " " + one + "]";
    EXPECT_EQ(Matrix4().toString(true), longForm);
    EXPECT_EQ(Matrix4d().toString(), longForm);

    kit::LogCapture log;
    // -0 is a blank cell like 0.
    Matrix4 m(1.5f, 0, -0.0f, -2, 0, 1, 0, 0, 0.25f, 0, 1, 0, 100000, 0, std::nanf(""), 1);
    // print(2) logs a table at debug level: a header, a separator and four rows. Zero cells are 13
    // spaces, other cells are right-aligned to two decimals, and NaN prints as nan.
    m.print(2);
    // Each show call logs one heading at LOG_LEVEL_TEST and then four lines, one per column or per
    // row. The debug lines are 0 to 5 for the table, 6 to 9 for the columns, 10 to 13 for the rows
    // and 14 to 17 for the Matrix4d rows, 18 in all.
    m.show(1, true);
    m.show(1, false);
    Matrix4d().show(0, false);
    ASSERT_TRUE(log.sync());
    const QStringList debug = log.texts(qel::LOG_LEVEL_DEBUG);
    const QString blank13(13, ' ');
    const QStringList printed = {
        "  |       1       |       2       |       3       |       4       |",
        "--+---------------+---------------+---------------+---------------+",
        "1 |          1.50 | " + blank13 + " | " + blank13 + " |         -2.00 |",
        "2 | " + blank13 + " |          1.00 | " + blank13 + " | " + blank13 + " |",
        "3 |          0.25 | " + blank13 + " |          1.00 | " + blank13 + " |",
        "4 |     100000.00 | " + blank13 + " |           nan |          1.00 |",
    };
    ASSERT_GE(debug.size(), 18);
    EXPECT_EQ(debug.mid(0, 6), printed);
    EXPECT_EQ(debug[6], "+1.50, +0.00, +0.25, +100000.00"); // column 1
    EXPECT_EQ(debug[9], "-2.00, +0.00, +0.00, +1.00");
    EXPECT_EQ(debug[13], "+100000.00, +0.00, nan, +1.00"); // row 4
    EXPECT_EQ(debug[14], "+1.00, +0.00, +0.00, +0.00");
    const QStringList headings = log.texts(qel::LOG_LEVEL_TEST);
    EXPECT_EQ(headings, QStringList({"Matrix4 - view column order", "Matrix4 - view row order",
                            "Matrix4d - view row order"}));
    // The argument 2 given to print shows up as the indentation of its separator line.
    for (const auto &line : log.lines()) {
        if (line.text.startsWith("--+")) {
            EXPECT_EQ(line.indentation, 2u);
        }
    }
}

} // namespace
