/*
 * Distances, feet of perpendiculars and intersections for 3D lines, each given as a position and a
 * direction. The static forms take raw vectors and the Line3 overloads unpack their members into
 * them. Two-line results go through triple and cross products, the common perpendicular through
 * Plane::getIntersection, and intersection through a chosen pair of components verified on the
 * third.
 */
#include "qel/Line3.h"

#include "qel/Logger.h"
#include "qel/Plane.h"
#include "qel/xformat.h"

namespace qel {

float Line3::getDistance(const Vector3 &p1, const Vector3 &d1, const Vector3 &p2, const Vector3 &d2)
{
    // The directions must not be parallel, since |d1 × d2| is the divisor of the triple product.
    return GMath::abs(d1 * (d2 % (p2 - p1))) / (d1 % d2).getLength();
}

float Line3::getDistance(const Line3 &a, const Line3 &b)
{
    return getDistance(a.m_position, a.m_direction, b.m_position, b.m_direction);
}

float Line3::getDistance(const Vector3 &p, const Vector3 &d, const Vector3 &q)
{
    // Dividing by |d| lets d have any length; e.g. p at the origin, d (2,0,0) and q (0,3,0) give
    // |(0,0,6)| / 2 = 3.
    return (d % (q - p)).getLength() / d.getLength();
}

float Line3::getDistanceByPoints(const Vector3 &p1, const Vector3 &p2, const Vector3 &q)
{
    return getDistance(p1, p2 - p1, q);
}

Vector3 Line3::getFootOfPerpendicularByLine(const Vector3 &p, const Vector3 &d, const Vector3 &q)
{
    if (GMath::CHECK_NORMALIZING && !d.isNormalized())
        Logger::debug("Line3::getFootOfPerpendicularByLine: The line direction vector with length %26.24f is not normalized.",
            static_cast<double>(d.getLength()));
    // The projection p + d((q − p)·d) is right only for a unit d; any other d is just logged at
    // debug level.
    return p + d * ((q - p) * d);
}

Vector3 Line3::getFootOfPerpendicularByPoints(const Vector3 &p1, const Vector3 &p2, const Vector3 &q)
{
    return getFootOfPerpendicularByLine(p1, (p2 - p1).normalize(), q);
}

Vector3 Line3::getNormal(const Vector3 &p, const Vector3 &d, const Vector3 &q)
{
    return (q - getFootOfPerpendicularByLine(p, d, q)).normalize();
}

Vector3 Line3::getFootOfPerpendicular(const Line3 &a, const Line3 &b)
{
    const Vector3 n = a.m_direction % b.m_direction;
    // n is perpendicular to both directions, so m is the normal of the plane that holds line b and
    // n; line a meets that plane at its point closest to line b.
    const Vector3 m = (b.m_direction % n).normalize();
    return Plane::getIntersection(b.m_position, m, a.m_position, a.m_direction);
}

Vector3 Line3::getIntersection(const Line3 &a, const Line3 &b)
{
    const Vector3 &alpha = a.m_direction;
    const Vector3 &beta = b.m_direction;
    // Not exactly zero; a not-a-number counts as non-zero.
    const auto det = [&](int i, int j) { return beta[i] * alpha[j] - alpha[i] * beta[j]; };
    // For each leading component, the two orders of the other two axes; the third index of each
    // triple is the component used to verify the result.
    static const int order[3][2][3] = {
        {{0, 1, 2}, {0, 2, 1}},
        {{1, 2, 0}, {1, 0, 2}},
        {{2, 0, 1}, {2, 1, 0}},
    };
    // If alpha is the zero vector, or both determinants for its first non-zero component are zero
    // as for parallel directions, the error below is logged and INVALID returned.
    for (int first = 0; first < 3; ++first) {
        if (alpha[first] == 0.0f)
            continue;
        for (const auto &ijk : order[first]) {
            const float d = det(ijk[0], ijk[1]);
            if (d != 0.0f)
                return _getIntersectionInternally(ijk[0], ijk[1], ijk[2], a.m_position, alpha, b.m_position, beta, d);
        }
        break; // only the first non-zero component of alpha is tried
    }
    logError("Line3::getIntersection, main conditions failed.");
    return Vector3::INVALID;
}

Vector3 Line3::_getIntersectionInternally(int i, int j, int k, const Vector3 &pa, const Vector3 &alpha,
    const Vector3 &pb, const Vector3 &beta, float det)
{
    // s solves pa + t·alpha = pb + s·beta in components i and j by Cramer's rule, and t follows
    // from component i, which is alpha's first non-zero component.
    const float s = (alpha[i] * (pb[j] - pa[j]) - alpha[j] * (pb[i] - pa[i])) / det;
    const float t = (s * beta[i] + pb[i] - pa[i]) / alpha[i];
    const float left = t * alpha[k] + pa[k];
    const float right = s * beta[k] + pb[k];
    // Component k must also agree, within the 2e-6 tolerance of GMath::isNearly; otherwise the
    // lines are skew and the distance and both sides are logged.
    if (GMath::isNearly(left, right, 2e-6f))
        return pa + alpha * t;
    logError("Line3::_getIntersectionInternally, no intersection possible - lines are skewed, distance lines=$",
        getDistance(pa, alpha, pb, beta));
    logError("Line3::_getIntersectionInternally,   result equation left  = $", left);
    logError("Line3::_getIntersectionInternally,   result equation right = $", right);
    return Vector3::INVALID;
}

bool Line3::is_collinear_by_tolerance(const Line3 &a, const Line3 &b, float tolerance)
{
    // Compares only the directions, not the positions, so two parallel lines apart from each other
    // also pass.
    return a.m_direction.isNearly(b.m_direction, tolerance);
}

bool Line3::is_collinear_equal(const Line3 &a, const Line3 &b)
{
    return is_collinear_by_tolerance(a, b, GMath::EPSILON);
}

bool Line3::is_collinear_nearly(const Line3 &a, const Line3 &b)
{
    return is_collinear_by_tolerance(a, b, 1e-5f);
}

QString Line3::toString() const
{
    return xformat("position = $, direction = $", m_position, m_direction);
}

} // namespace qel
