#pragma once

// The plain ear clipping: every ear candidate is tested against every corner
// still left, and a clipped corner is removed by shifting the working list.
// Quadratic or worse; kept as the reference that the fast form must match
// triangle for triangle, and used for small contours.

#include "qel/Triangulate.h"
#include "qel/Vector2.h"

#include <vector>

namespace qel {
namespace detail {

// Counter-clockwise and not too thin: (B - A) x (C - A) >= 1e-10.
inline bool earTurnsLeft(const Vector2 &a, const Vector2 &b, const Vector2 &c)
{
    const float cross = ((b.getX() - a.getX()) * (c.getY() - a.getY())) - ((b.getY() - a.getY()) * (c.getX() - a.getX()));
    return !(cross < 1e-10f);
}

inline bool insideTriangle(const Vector2 &a, const Vector2 &b, const Vector2 &c, const Vector2 &p)
{
    return Triangulate::isInsideTriangle(a.getX(), a.getY(), b.getX(), b.getY(), c.getX(), c.getY(), p.getX(), p.getY());
}

inline bool plainSnip(const std::vector<Vector2> &contour, int u, int v, int w, int n, const int *V)
{
    const Vector2 &a = contour[V[u]];
    const Vector2 &b = contour[V[v]];
    const Vector2 &c = contour[V[w]];
    if (!earTurnsLeft(a, b, c))
        return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w)
            continue;
        if (insideTriangle(a, b, c, contour[V[p]]))
            return false;
    }
    return true;
}

// The working list: counter-clockwise order of the contour's indices.
inline std::vector<int> earWorkingList(const std::vector<Vector2> &contour)
{
    const int n = static_cast<int>(contour.size());
    std::vector<int> V(n);
    if (Triangulate::getArea(contour) > 0.0f) {
        for (int i = 0; i < n; ++i)
            V[i] = i;
    } else {
        for (int i = 0; i < n; ++i)
            V[i] = (n - 1) - i;
    }
    return V;
}

inline bool makeMeshPlain(const std::vector<Vector2> &contour, std::vector<Vector2> &result)
{
    const int n = static_cast<int>(contour.size());
    if (n < 3)
        return false;
    std::vector<int> V = earWorkingList(contour);
    int nv = n;
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        if (0 >= (count--))
            return false; // no ear in a whole pass: not simple, or degenerate
        int u = v;
        if (nv <= u)
            u = 0;
        v = u + 1;
        if (nv <= v)
            v = 0;
        int w = v + 1;
        if (nv <= w)
            w = 0;
        if (plainSnip(contour, u, v, w, nv, V.data())) {
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);
            for (int s = v, t = v + 1; t < nv; ++s, ++t)
                V[s] = V[t];
            --nv;
            count = 2 * nv;
        }
    }
    return true;
}

} // namespace detail
} // namespace qel
