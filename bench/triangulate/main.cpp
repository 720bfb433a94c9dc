// Ear clipping of random star-shaped polygons (fixed seed): the library's
// makeMesh against the plain form it must match triangle for triangle, and
// point-in-polygon tests over the same polygons.

#include "math/simple/TriangulatePlain_p.h"
#include "qel/GeoAlgo2D.h"
#include "qel/Triangulate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Polygon = std::vector<qel::Vector2>;

// The angles are sorted ascending, so walking the points in order circles the origin once and
// gives a star-shaped polygon. Radii from 0.2 to 1.0, scaled by 100000, keep every corner inside
// the probe square of ±100000.
Polygon star(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
    std::uniform_real_distribution<double> radius(0.2, 1.0);
    std::vector<double> angles(n);
    for (double &a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    Polygon points;
    for (double a : angles) {
        const double r = radius(random) * 100000.0;
        points.emplace_back(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
    }
    return points;
}

// Returns the shortest of the repeated runs.
template <typename F>
double bestSeconds(int repeats, F run)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Compares the raw bytes, so the triangles must come in the same order with bit-identical
// coordinates.
bool samePoints(const Polygon &a, const Polygon &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(qel::Vector2)) == 0;
}

} // namespace

int main()
{
    const int sizes[] = {1000, 10000, 100000};
    double firstQuotient = 0, lastQuotient = 0;
    for (int n : sizes) {
        // Adding n to the seed gives each size its own polygon while keeping it the same from one
        // run to the next.
        const Polygon polygon = star(n, 20261214u + unsigned(n));
        Polygon fast;
        bool ok = true;
        // 5 repeats up to 10000 corners, 3 at 100000.
        const double tFast = bestSeconds(n <= 10000 ? 5 : 3, [&] {
            fast.clear();
            ok = qel::Triangulate::makeMesh(polygon, fast);
        });
        // Dividing by n·log2 n makes the sizes comparable. At n=1000 the divisor is about 9966.
        // Timings that grow like n log n keep the quotient steady, so the final growth figure
        // stays near 1.
        const double quotient = tFast / (n * std::log2(double(n)));
        if (firstQuotient == 0)
            firstQuotient = quotient;
        lastQuotient = quotient;
        // The mesh holds three points per triangle, so fast.size()/3 is the triangle count.
        std::printf("n=%6d  makeMesh %9.3f ms  (%s, %zu triangles)  per n*log2(n) %.2f ns", n, tFast * 1e3,
            ok ? "complete" : "INCOMPLETE", fast.size() / 3, quotient * 1e9);
        // The plain form runs once and only up to 10000 corners. Any difference in triangles ends
        // the program with status 1.
        if (n <= 10000) {
            Polygon plain;
            const double tPlain = bestSeconds(1, [&] {
                plain.clear();
                qel::detail::makeMeshPlain(polygon, plain);
            });
            std::printf("  plain %9.3f ms  plain/fast %.1f  same triangles: %s", tPlain * 1e3, tPlain / tFast,
                samePoints(fast, plain) ? "yes" : "NO");
            if (!samePoints(fast, plain))
                return 1;
        }
        std::printf("\n");

        // Seed 7 gives every size the same probe points.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-100000.0f, 100000.0f);
        // The probe count scales as 2e7/n with a floor of 200: 20000 at n=1000, 2000 at n=10000,
        // 200 at n=100000. Each pass therefore touches about 2e7 corners.
        const int tests = std::max(200, 20000000 / n);
        std::vector<qel::Vector2> probes;
        for (int i = 0; i < tests; ++i)
            probes.emplace_back(coordinate(random), coordinate(random));
        int inside = 0;
        const double tContains = bestSeconds(3, [&] {
            inside = 0;
            for (const qel::Vector2 &p : probes)
                inside += qel::GeoAlgo2D::contains(p, polygon);
        });
        std::printf("          contains %8.1f ns per test (%.2f ns per corner), %d of %d inside\n", tContains * 1e9 / tests,
            tContains * 1e9 / tests / n, inside, tests);
    }
    std::printf("growth: time/(n*log2 n) at 100000 over 1000 = %.2f\n", lastQuotient / firstQuotient);
    return 0;
}
