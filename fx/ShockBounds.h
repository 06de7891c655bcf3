#pragma once
// Where the shockwave can move the points of a segment or a quadrilateral: a box that holds every warped point, so that
// a reader can tell beforehand that a run of warped reads stays in an empty part of the source.

#include "fx/ShockWarp.h"

namespace kinova::fx {

struct WarpBox {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// A box holding shockWarpPoints' result (fast or exact) for every point of the convex polygon whose n
// vertices (1 to 4, in order around it; 2 for a segment) are (xs[k], ys[k]), with a margin for float
// rounding; false when nothing finite can be said.
bool shockWarpBox(const PreparedShock& p, const double* xs, const double* ys, int n, WarpBox& box);

// A point that the box of every polygon with the vertex (x, y) holds: the vertex taken into the shock's
// camera frame and back without a move along its radius (the box spans the moves either way). Far cheaper
// than the box: where a read at this point may meet something, a read in the box may too.
void shockBoxPoint(const PreparedShock& p, double x, double y, double& ox, double& oy);

}  // namespace kinova::fx
