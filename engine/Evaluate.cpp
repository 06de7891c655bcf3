/*
 * Converts a frame number to seconds, builds the shared PoseContext once, takes the pose from the
 * deformed or the rigid route, and adds the exit's own stretch to the strain last.
 */
#include "engine/Evaluate.h"

#include <algorithm>
#include <cmath>

#include "engine/Deformation.h"
#include "engine/RigidPose.h"
#include "engine/SoftBody.h"

namespace kinova {

double engineFrameRate(double frameRate) { return std::isfinite(frameRate) ? std::clamp(frameRate, 1.0, 1e6) : 25.0; }

State evaluate(double frame, double firstFrame, double lastFrame, double frameRate, const Controls& c)
{
    const double fps = engineFrameRate(frameRate);
    // A last frame at or before the first still gives a clip of one frame: 10 to 10 at 25 fps
    // lasts 0.04 s.
    const double clipDuration = (std::max(firstFrame + 1.0, lastFrame) - firstFrame) / fps;
    PoseContext ctx(c, clipDuration, fps);
    const double t = (frame - firstFrame) / fps;

    State st;
    if (c.deformation && c.deformationAmount > 0.0) {
        st = deformedPose(ctx, t);
        addContinuousGel(ctx, t, st);
    } else {
        st = rigidPose(ctx, t);
    }

    st.strain.a += st.exitStrain.a;
    st.strain.b += st.exitStrain.b;
    // Capped after the sum, so the limit holds for both strains together.
    if (st.departing) st.strain = limitLength(st.strain, strainCap(c));
    return st;
}

}  // namespace kinova
