#pragma once
// Where the viewer overlay's marks lie and which one a pen grabs: normalised plan positions in
// canonical viewer coordinates and back to the pixel offsets the parameters hold.

#include <array>

#include "engine/Controls.h"
#include "engine/Point.h"

namespace kinova::creative {

// The marks, by the number the drag keeps; 0 is nothing grabbed.
enum OverlayMark { kNoMark = 0, kStartMark = 1, kEndMark = 2, kCurve1Mark = 3, kCurve2Mark = 4 };

// The project as the host describes it, in canonical coordinates.
struct ProjectFrame {
    kinova::Point offset;  // lower-left corner
    kinova::Point extent;
    kinova::Point size;  // width and height in pixels
};

// The canonical viewer point of a normalised position.
kinova::Point canonicalPoint(kinova::Point normalised, const ProjectFrame& frame);

// The pixel offset from the project centre (X right, Y up) under a canonical point; an axis
// whose extent is not positive gives 0.
kinova::Point pixelOffset(kinova::Point canonical, const ProjectFrame& frame);

// The offset a curve handle stores for a pixel offset: relative to the point at one third
// (handle 1) or two thirds (handle 2) of the straight START-END line.
kinova::Point handleOffset(kinova::Point pixel, const kinova::Controls& engine, OverlayMark handle,
                           const ProjectFrame& frame);

// The mark a pen at canonical point `pen` grabs, within 14 screen pixels at the given pixel
// scale; the handles only with the path on. Ties go to the earlier mark: START, END, COURBE 1.
OverlayMark markUnderPen(kinova::Point pen, kinova::Point pixelScale, const kinova::Controls& engine,
                         const ProjectFrame& frame);

}  // namespace kinova::creative
