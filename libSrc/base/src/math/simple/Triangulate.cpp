#include "qel/Triangulate.h"

#include "TriangulatePlain_p.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Below this many corners the plain form is as fast.
constexpr int kPlainBelow = 64;

// Unit roundoff of float.
constexpr double kUnit = 1.0 / 16777216.0;

// The fast form walks the same working list in the same order, kept as a
// circular linked list (a clipped corner leaves in O(1)), and answers the ear
// test's "is any other corner inside" through a uniform grid of the corners
// still left, testing only the corners in the cells that meet the triangle's
// box widened by a margin, with the same float test as the plain form.
//
// Why the margin keeps the answer exact: each of the three float edge values
// is x * y - z * w over float differences; its sign is that of the exact value
// of the rounded products, so a point passes only where every edge value
// is >= -(2u + u^2)(|x y| + |z w|), that is no farther outside an edge line
// than about 2u times its distance from the edge's base corner (u = 2^-24).
// Near an edge that is within 2u (L + D) of the triangle (L the longest edge,
// D the distance); past a corner of angle t it needs D sin t <= 4u (D + L), so
// D <= 4u L / (sin t - 4u). With sin t >= cross / L^2 for every angle the
// margin below covers both with room for the rounding of the edge directions.
// Triangles too thin for that bound (sine <= 64u), and boxes that cover more
// cells than corners are left, scan all corners left as the plain form does.
// Contours with non-finite coordinates use the plain form.
class EarGrid
{
public:
    EarGrid(const std::vector<Vector2> &contour, const std::vector<int> &order) : m_contour(contour)
    {
        const int n = static_cast<int>(order.size());
        float minX = contour[0].getX(), maxX = minX, minY = contour[0].getY(), maxY = minY;
        for (const Vector2 &p : contour) {
            minX = std::min(minX, p.getX());
            maxX = std::max(maxX, p.getX());
            minY = std::min(minY, p.getY());
            maxY = std::max(maxY, p.getY());
        }
        m_cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
        m_minX = minX;
        m_minY = minY;
        const double w = static_cast<double>(maxX) - minX, h = static_cast<double>(maxY) - minY;
        m_scaleX = w > 0 ? m_cells / w : 0.0;
        m_scaleY = h > 0 ? m_cells / h : 0.0;
        m_scaleYSafe = h > 0 ? m_scaleY : 1e-300;
        m_grid.assign(static_cast<std::size_t>(m_cells) * m_cells, {});
        m_rowFirst.resize(m_cells);
        m_rowLast.resize(m_cells);
        m_cellOf.resize(n);
        m_next.resize(n);
        m_prev.resize(n);
        m_index = order;
        for (int i = 0; i < n; ++i) {
            m_next[i] = i + 1 < n ? i + 1 : 0;
            m_prev[i] = i > 0 ? i - 1 : n - 1;
            const Vector2 &p = contour[order[i]];
            const int cell = cellY(p.getY()) * m_cells + cellX(p.getX());
            m_cellOf[i] = cell;
            m_grid[cell].push_back(i);
        }
        m_left = n;
    }

    int next(int node) const { return m_next[node]; }
    const Vector2 &point(int node) const { return m_contour[m_index[node]]; }

    void remove(int node)
    {
        m_next[m_prev[node]] = m_next[node];
        m_prev[m_next[node]] = m_prev[node];
        std::vector<int> &cell = m_grid[m_cellOf[node]];
        *std::find(cell.begin(), cell.end(), node) = cell.back();
        cell.pop_back();
        --m_left;
    }

    // The ear test of the plain form for the nodes u, v, w.
    bool isEar(int u, int v, int w) const
    {
        const Vector2 &a = point(u), &b = point(v), &c = point(w);
        if (!detail::earTurnsLeft(a, b, c))
            return false;
        const double cross = (double(b.getX()) - a.getX()) * (double(c.getY()) - a.getY())
            - (double(b.getY()) - a.getY()) * (double(c.getX()) - a.getX());
        const double longest2 = std::max({squared(a, b), squared(b, c), squared(c, a)});
        // The sine of every angle is at least cross / longest^2.
        const double sine = cross / longest2;
        if (sine > 64 * kUnit) {
            const double longest = std::sqrt(longest2);
            const double margin = 8 * kUnit * longest / (sine - 8 * kUnit) + 16 * kUnit * longest + 1e-30;
            const double y0 = std::min({a.getY(), b.getY(), c.getY()}) - margin;
            const double y1 = std::max({a.getY(), b.getY(), c.getY()}) + margin;
            const int cy0 = cellY(y0), cy1 = cellY(y1);
            // Row by row, only the cells that the widened triangle meets.
            // (A quarter row of slack covers the rounding of the row bounds.)
            double total = 0;
            const int rows = cy1 - cy0 + 1;
            for (int r = 0; r < rows; ++r) {
                const int cy = cy0 + r;
                const double s0 = std::max(y0, m_minY + (cy - 0.25) / m_scaleYSafe) - margin;
                const double s1 = std::min(y1, m_minY + (cy + 1.25) / m_scaleYSafe) + margin;
                double lo = 1e300, hi = -1e300;
                clipEdge(a, b, s0, s1, lo, hi);
                clipEdge(b, c, s0, s1, lo, hi);
                clipEdge(c, a, s0, s1, lo, hi);
                m_rowFirst[r] = cellX(lo - margin);
                m_rowLast[r] = lo <= hi ? cellX(hi + margin) : m_rowFirst[r] - 1;
                total += m_rowLast[r] - m_rowFirst[r] + 1;
            }
            if (total < m_left) {
                for (int r = 0; r < rows; ++r)
                    for (int cx = m_rowFirst[r]; cx <= m_rowLast[r]; ++cx)
                        for (int node : m_grid[(cy0 + r) * m_cells + cx])
                            if (node != u && node != v && node != w && detail::insideTriangle(a, b, c, point(node)))
                                return false;
                return true;
            }
        }
        for (int node = m_next[w]; node != u; node = m_next[node])
            if (detail::insideTriangle(a, b, c, point(node)))
                return false;
        return true;
    }

private:
    // Widens [lo, hi] by the x values of the segment p-q within y in [s0, s1].
    static void clipEdge(const Vector2 &p, const Vector2 &q, double s0, double s1, double &lo, double &hi)
    {
        const double px = p.getX(), py = p.getY(), qx = q.getX(), qy = q.getY();
        if (std::max(py, qy) < s0 || std::min(py, qy) > s1)
            return;
        double xa = px, xb = qx;
        if (py != qy) {
            const double t0 = std::clamp((s0 - py) / (qy - py), 0.0, 1.0);
            const double t1 = std::clamp((s1 - py) / (qy - py), 0.0, 1.0);
            xa = px + (qx - px) * t0;
            xb = px + (qx - px) * t1;
        }
        lo = std::min({lo, xa, xb});
        hi = std::max({hi, xa, xb});
    }
    static double squared(const Vector2 &p, const Vector2 &q)
    {
        const double dx = double(p.getX()) - q.getX(), dy = double(p.getY()) - q.getY();
        return dx * dx + dy * dy;
    }
    int clampCell(double c) const
    {
        if (!(c > 0))
            return 0;
        return c >= m_cells ? m_cells - 1 : static_cast<int>(c);
    }
    int cellX(double x) const { return clampCell((x - m_minX) * m_scaleX); }
    int cellY(double y) const { return clampCell((y - m_minY) * m_scaleY); }

    const std::vector<Vector2> &m_contour;
    int m_cells = 1;
    double m_minX = 0, m_minY = 0, m_scaleX = 0, m_scaleY = 0, m_scaleYSafe = 1e-300;
    std::vector<std::vector<int>> m_grid;
    std::vector<int> m_cellOf;
    mutable std::vector<int> m_rowFirst; // the cell range of each row of a query
    mutable std::vector<int> m_rowLast;
    std::vector<int> m_next;
    std::vector<int> m_prev;
    std::vector<int> m_index;
    int m_left = 0;
};

bool allFinite(const std::vector<Vector2> &contour)
{
    for (const Vector2 &p : contour)
        if (!std::isfinite(p.getX()) || !std::isfinite(p.getY()))
            return false;
    return true;
}

} // namespace

float Triangulate::getArea(const std::vector<Vector2> &contour)
{
    const int n = static_cast<int>(contour.size());
    float area = 0.0f;
    for (int p = n - 1, q = 0; q < n; p = q++)
        area += contour[p].getX() * contour[q].getY() - contour[q].getX() * contour[p].getY();
    return area * 0.5f;
}

bool Triangulate::snip(const std::vector<Vector2> &contour, int u, int v, int w, int n, const int *V)
{
    return detail::plainSnip(contour, u, v, w, n, V);
}

bool Triangulate::makeMesh(const std::vector<Vector2> &contour, std::vector<Vector2> &result)
{
    const int n = static_cast<int>(contour.size());
    if (n < kPlainBelow || !allFinite(contour))
        return detail::makeMeshPlain(contour, result);

    EarGrid grid(contour, detail::earWorkingList(contour));
    // Node n - 1 is position nv - 1 of the plain walk; the walk goes on from
    // the corner after a clipped one, or one corner further on.
    int nv = n;
    int count = 2 * nv;
    int u = n - 1;
    while (nv > 2) {
        if (0 >= (count--))
            return false;
        const int v = grid.next(u);
        const int w = grid.next(v);
        if (grid.isEar(u, v, w)) {
            result.push_back(grid.point(u));
            result.push_back(grid.point(v));
            result.push_back(grid.point(w));
            grid.remove(v);
            --nv;
            count = 2 * nv;
            u = w;
        } else {
            u = v;
        }
    }
    return true;
}

} // namespace qel
