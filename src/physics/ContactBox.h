#pragma once
// An axis-aligned box in world coordinates, in double precision, that holds every point a contact
// test can find touching. The pair tests work in single precision; a box grown by a small share of
// the magnitudes involved (about 500 times the rounding of one float operation) holds every such
// point however the rounding falls, so a box that misses another proves their colliders cannot
// touch. The collision pass and the wall steps narrow their tests with these boxes.

#include "engine/Vector2.h"

struct ContactBox {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    // How far to grow a box around values of `magnitude` spanning `extent`.
    static double Slack(double magnitude, double extent);
    // The box of the points `a` and `b`, grown by `reach` and the slack. A circle's box is the
    // box of its centre twice with its radius as the reach; a segment's, of its ends.
    static ContactBox Around(Vector2 a, Vector2 b, double reach);

    bool IsFinite() const;
    // Inclusive: boxes that share an edge meet.
    bool Meets(const ContactBox& other) const;
};
