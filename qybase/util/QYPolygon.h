#pragma once
// A polygon of engine points, closed from the last point back to the first, with the even-odd
// point-in-polygon test. Offered by the base library; nothing calls it.

#include <vector>

#include "engine/Geometry.h"

class QYPolygon {
public:
    explicit QYPolygon(const std::vector<engine::Point>& points) : m_points(points) {}
    QYPolygon(const QYPolygon& other) = default;
    QYPolygon& operator=(const QYPolygon& other) = default;

    // A ray from the point towards increasing x crosses the edges an odd number of times. Each
    // edge holds its lower end and not its upper one, so of a square's borders the left and the
    // bottom count as inside, the right and the top as outside.
    bool containPoint(const engine::Point& point) const;

private:
    std::vector<engine::Point> m_points;
};
