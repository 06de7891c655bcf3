#pragma once
// The option values carried by the engine controls and stored in presets.

#include <cstdint>

namespace kinova {

enum Usage : int32_t {
    kUsageMove = 0,          // "Deplacement": START to END, no fade, no exit
    kUsageEntrance = 1,      // "Entree"
    kUsageExit = 2,          // "Sortie": starts at rest on END
    kUsageEntranceExit = 3,  // "Entree + sortie"
};

enum Material : int32_t {
    kMaterialClassic = 0,  // "Classique"
    kMaterialRigid = 1,    // "Rigide": never deforms, no rebound
    kMaterialSoft = 2,     // "Souple"
    kMaterialRubber = 3,   // "Caoutchouc"
    kMaterialJelly = 4,    // "Gelee"
};

enum Movement : int32_t {
    kMovementStill = 0,    // "Immobile"
    kMovementFloat = 1,    // "Flottement"
    kMovementBreathe = 2,  // "Respiration"
    kMovementDrift = 3,    // "Derive"
    kMovementOrbit = 4,    // "Orbite"
};

enum Fit : int32_t {
    kFitToClip = 0,         // "Adapter au clip"
    kFitKeepDurations = 1,  // "Conserver les durees"
};

enum Workflow : int32_t {
    kWorkflowAutomatic = 0,
    kWorkflowManual = 1,  // "Progression manuelle"
};

// Gesture family of a built-in preset.
enum PresetStyle : int32_t {
    kStyleBasic = 0,  // start taken from the custom start controls
    kStyleFadeUp = 1,
    kStyleFadeDown = 2,
    kStyleSlideLeft = 3,
    kStyleSlideRight = 4,
    kStyleScaleReveal = 5,
    kStyleProductReveal = 6,
    kStyleSoftCard = 7,
    kStyleCameraPush = 8,
    kStyleElasticPop = 9,
    kStyleSmoothBounce = 10,
    kStyleCartoonCar = 11,
    kStyleImpact = 12,
};

// Easing curves 0..6 are named shapes; 7 and above share one bounce curve.
constexpr int32_t kEaseBounce = 7;

// Spring approach; 0 means plain easing. Other values behave as the default table row.
enum ApproachKind : int32_t {
    kApproachNone = 0,
    kApproachNatural = 4,
    kApproachElastic = 5,
    kApproachRebound = 6,
};
// Kinds up to this one ease without a spring (0 and the unused 1 and 2); above it, a spring.
constexpr int32_t kLastPlainApproach = 2;

// What stop motion holds ("Appliquer le stop motion").
enum StopScope : int32_t {
    kStopAnimationOnly = 0,      // "Animation seulement": the motion steps, the image plays on
    kStopImageAndAnimation = 1,  // "Image + animation"
};

// What the shockwave acts on ("Appliquer sur").
enum ShockTarget : int32_t {
    kShockWholeImage = 0,  // "Image complete": centred on END, on the whole frame
    kShockOnObject = 1,    // "Texte / objet transparent": on the object, in its own space
};

// What the radial blur and chromatic aberration follow ("Reagir a").
enum PhysicalReaction : int32_t {
    kReactionSquash = 0,  // "Ecrasement"
    kReactionSpeed = 1,   // "Vitesse"
    kReactionBoth = 2,    // "Les deux"
};

}  // namespace kinova
