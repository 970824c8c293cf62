#pragma once
// One finger on the screen, in design coordinates (y up). The touch dispatcher creates one per
// finger at its begin and moves it until it ends or is cancelled.

#include "engine/Geometry.h"
#include "engine/RefCounted.h"

namespace engine {

class Touch : public RefCounted {
public:
    Touch(int id, const Point& location) : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    Point location() const { return location_; }
    Point previousLocation() const { return previous_; }
    Point startLocation() const { return start_; }
    Point delta() const { return location_ - previous_; }

    void moveTo(const Point& location) {  // previous := current, current := location
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Point location_;
    Point previous_;
    Point start_;
};

}  // namespace engine
