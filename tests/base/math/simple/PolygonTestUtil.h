#pragma once

#include "qel/Vector2.h"

#include <cmath>
#include <random>
#include <vector>

namespace polytest {

// A star-shaped polygon around the origin: n corners at sorted random angles
// and random radii, counter-clockwise. With `grid` the corners are rounded to
// integers, which makes collinear corners and corners on diagonals common.
inline std::vector<qel::Vector2> star(int n, unsigned seed, float scale = 1000.0f, bool grid = false)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
    std::uniform_real_distribution<double> radius(0.2, 1.0);
    std::vector<double> angles(n);
    for (double &a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    std::vector<qel::Vector2> points;
    points.reserve(n);
    for (double a : angles) {
        const double r = radius(random) * scale;
        float x = static_cast<float>(r * std::cos(a)), y = static_cast<float>(r * std::sin(a));
        if (grid) {
            x = std::round(x);
            y = std::round(y);
            if (!points.empty() && points.back() == qel::Vector2(x, y))
                continue;
        }
        points.emplace_back(x, y);
    }
    if (grid && points.size() > 1 && points.front() == points.back())
        points.pop_back();
    return points;
}

} // namespace polytest
