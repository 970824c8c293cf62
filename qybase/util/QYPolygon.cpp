/*
 * Decides whether a point lies inside by the parity of edge crossings, found in one pass over the
 * points.
 */
#include "util/QYPolygon.h"

#include <algorithm>
#include <cstddef>

bool QYPolygon::containPoint(const engine::Point& point) const {
    int count = 0;
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Point& a = m_points[i];
        const engine::Point& b = m_points[(i + 1) % n];
        if (a.y == b.y) continue;
        if (!(std::min(a.y, b.y) <= point.y && point.y < std::max(a.y, b.y))) continue;
        // The skip above keeps the divisor nonzero; edge (0,0) to (4,2) at y 1 gives x 2.
        double x = (static_cast<double>(point.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                       (static_cast<double>(b.y) - a.y) +
                   a.x;
        if (x > point.x) ++count;
    }
    return count % 2 == 1;
}
