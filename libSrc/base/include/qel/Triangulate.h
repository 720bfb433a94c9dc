#pragma once

// Ear clipping of a simple polygon into triangles. Static operations only.
//
// makeMesh appends n - 2 triangles (three corners each, every triangle
// counter-clockwise whatever the contour's winding) to the caller's vector,
// which it does not clear. It returns false for fewer than three corners and
// when no ear is left to find (self-intersecting contours, collinear rests);
// triangles found before then stay appended.

#include "qel/BaseExport.h"
#include "qel/Vector2.h"

#include <vector>

namespace qel {

class BASE_EXPORT Triangulate
{
public:
    // Signed area: positive for a counter-clockwise contour (x right, y up).
    static float getArea(const std::vector<Vector2> &contour);
    // P inside or on the border of the counter-clockwise triangle A, B, C.
    static bool isInsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px, float Py)
    {
        const float ax = Cx - Bx, ay = Cy - By;
        const float bx = Ax - Cx, by = Ay - Cy;
        const float cx = Bx - Ax, cy = By - Ay;
        const float apx = Px - Ax, apy = Py - Ay;
        const float bpx = Px - Bx, bpy = Py - By;
        const float cpx = Px - Cx, cpy = Py - Cy;
        const float aCROSSbp = ax * bpy - ay * bpx;
        const float cCROSSap = cx * apy - cy * apx;
        const float bCROSScp = bx * cpy - by * cpx;
        return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
    }
    static bool makeMesh(const std::vector<Vector2> &contour, std::vector<Vector2> &result);

private:
    // The corners at positions u, v, w of the working list form an ear.
    static bool snip(const std::vector<Vector2> &contour, int u, int v, int w, int n, const int *V);
};

} // namespace qel
