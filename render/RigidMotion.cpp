#include "render/RigidMotion.h"

#include <algorithm>

#include "engine/SoftBody.h"

namespace kinova::render {

RigidMotion::RigidMotion(const Controls& controls, double firstFrame, double lastFrame, double frameRate)
    : controls_(controls), first_(firstFrame), fps_(std::max(frameRate, 1.0))
{
    // The same clip length and frame rate as an evaluation of the range.
    const double clipDuration = (std::max(firstFrame + 1.0, lastFrame) - firstFrame) / fps_;
    context_.emplace(controls_, clipDuration, fps_);
}

State RigidMotion::at(double frame)
{
    State st = rigidPose(*context_, (frame - first_) / fps_);
    st.strain.a += st.exitStrain.a;
    st.strain.b += st.exitStrain.b;
    if (st.departing) st.strain = limitLength(st.strain, strainCap(controls_));
    return st;
}

}  // namespace kinova::render
