/*
 * Supplies the text of each host parameter name as a constant, so that a misspelt use fails to
 * compile instead of naming a parameter that does not exist. The first block serves the rows of
 * ParameterCatalogue.cpp; the second is listed in reservedIds, which keeps rows from taking those
 * names. A new name therefore needs an entry here and a matching one in the table or in
 * reservedIds. Changing the text changes the name by which the host knows the parameter.
 */
#pragma once
// The host parameter names, each typed once: the catalogue rows and the parameters declared
// beside them. Describe, fetch, presets and tests use these constants or the catalogue.

namespace kinova::creative::ids {

// Catalogue rows, in catalogue order.
inline constexpr const char* preset = "preset";
inline constexpr const char* usage = "usage";
// Seconds, from 0.05 to 10 with default 0.65. The panel shows it through animationSpeed, which
// falls as this value rises.
inline constexpr const char* arrival = "arrival";
// Zero is not a length here but means automatic, as it does for exitDuration. For
// shockWaveDuration zero means following shockDuration.
inline constexpr const char* totalDuration = "totalDuration";
inline constexpr const char* amplitude = "amplitude";
inline constexpr const char* rebound = "rebound";
inline constexpr const char* exitForce = "exitForce";
inline constexpr const char* exitSpeed = "exitSpeed";
inline constexpr const char* endSize = "endSize";
inline constexpr const char* endAngle = "endAngle";
inline constexpr const char* customStart = "customStart";
inline constexpr const char* startSize = "startSize";
inline constexpr const char* startAngle = "startAngle";
inline constexpr const char* delay = "delay";
inline constexpr const char* exitDuration = "exitDuration";
inline constexpr const char* margin = "margin";
inline constexpr const char* fit = "fit";
inline constexpr const char* movement = "movement";
inline constexpr const char* loopPeriod = "loopPeriod";
inline constexpr const char* loopAmount = "loopAmount";
// The same text is also a group id, as with movement and anticipation. The group's host parameter
// carries the prefix, so the names stay distinct.
inline constexpr const char* material = "material";
inline constexpr const char* pathEnabled = "pathEnabled";
inline constexpr const char* pathFollow = "pathFollow";
inline constexpr const char* anticipation = "anticipation";
inline constexpr const char* anticipationAmount = "anticipationAmount";
inline constexpr const char* anticipationDuration = "anticipationDuration";
inline constexpr const char* gelContinuous = "gelContinuous";
inline constexpr const char* gelForce = "gelForce";
inline constexpr const char* deformation = "deformation";
inline constexpr const char* deformationAmount = "deformationAmount";
inline constexpr const char* deformationSmooth = "deformationSmooth";
inline constexpr const char* fade = "fade";
inline constexpr const char* motionBlur = "motionBlur";
inline constexpr const char* shutterAngle = "shutterAngle";
// The value is an option index, not a number of samples: the default 1 selects the entry of
// blurTapCounts that holds 8.
inline constexpr const char* blurSamples = "blurSamples";
inline constexpr const char* edgeMode = "edgeMode";
inline constexpr const char* workflow = "workflow";
// A percentage that may leave 0 to 100: the row allows -50 to 150, so that keyframes can overshoot
// either end.
inline constexpr const char* progress = "progress";
inline constexpr const char* shockEnabled = "shockEnabled";
inline constexpr const char* shockTarget = "shockTarget";
inline constexpr const char* shockDuration = "shockDuration";
inline constexpr const char* shockWaveDuration = "shockWaveDuration";
inline constexpr const char* shockTail = "shockTail";
inline constexpr const char* shockForce = "shockForce";
inline constexpr const char* shockWave = "shockWave";
inline constexpr const char* shockSpeed = "shockSpeed";
inline constexpr const char* shockCamera = "shockCamera";
inline constexpr const char* shockTremor = "shockTremor";
inline constexpr const char* shockX = "shockX";
inline constexpr const char* shockY = "shockY";
inline constexpr const char* stopMotion = "stopMotion";
inline constexpr const char* stopFps = "stopFps";
inline constexpr const char* stopScope = "stopScope";
inline constexpr const char* radialBlur = "radialBlur";
inline constexpr const char* radialAmount = "radialAmount";
inline constexpr const char* chromaticAberration = "chromaticAberration";
inline constexpr const char* chromaticAmount = "chromaticAmount";
inline constexpr const char* physicalReaction = "physicalReaction";
inline constexpr const char* physicalRecovery = "physicalRecovery";
inline constexpr const char* glow = "glow";
inline constexpr const char* glowChannel = "glowChannel";
inline constexpr const char* glowLow = "glowLow";
inline constexpr const char* glowHigh = "glowHigh";
inline constexpr const char* glowOnly = "glowOnly";
inline constexpr const char* glowExposure = "glowExposure";
inline constexpr const char* glowRadius = "glowRadius";
inline constexpr const char* glowSoftness = "glowSoftness";
inline constexpr const char* glowSaturation = "glowSaturation";
inline constexpr const char* glowTint = "glowTint";
inline constexpr const char* glowRed = "glowRed";
inline constexpr const char* glowGreen = "glowGreen";
inline constexpr const char* glowBlue = "glowBlue";
inline constexpr const char* glowGain = "glowGain";
inline constexpr const char* glowTintMode = "glowTintMode";
inline constexpr const char* glowMode = "glowMode";
inline constexpr const char* glowComposite = "glowComposite";
inline constexpr const char* glowOpacity = "glowOpacity";
inline constexpr const char* glowProcessR = "glowProcessR";
inline constexpr const char* glowProcessG = "glowProcessG";
inline constexpr const char* glowProcessB = "glowProcessB";
// Last of the 81 catalogue names; the constants below have no row.
inline constexpr const char* glowProcessA = "glowProcessA";

// Parameters that are not catalogue rows: preset management, summaries, 2D offsets, buttons and
// the visible companions of the hidden preset and arrival rows.
inline constexpr const char* timingSummary = "timingSummary";
inline constexpr const char* departureSummary = "departureSummary";
inline constexpr const char* startPosition = "startPosition";
inline constexpr const char* endPosition = "endPosition";
inline constexpr const char* pathControl1 = "pathControl1";
inline constexpr const char* pathControl2 = "pathControl2";
inline constexpr const char* resetBase = "resetBase";
inline constexpr const char* refreshTiming = "refreshTiming";
inline constexpr const char* savedPresetName = "savedPresetName";
inline constexpr const char* savePreset = "savePreset";
// Its first option is kNoSavedPreset, which keeps the current settings, so saved presets come
// after index 0.
inline constexpr const char* savedPresetList = "savedPresetList";
inline constexpr const char* loadPreset = "loadPreset";
inline constexpr const char* refreshPresets = "refreshPresets";
inline constexpr const char* presetStatus = "presetStatus";
// Holds a menu position, whereas preset holds a built-in index. presetMenuOrder translates between
// them: position 5 shows preset 15.
inline constexpr const char* presetMenu = "presetMenu";
// Computed as 0.5 divided by the arrival time, so the default arrival of 0.65 s shows as about
// 0.77. The exit has its own catalogue row, exitSpeed.
inline constexpr const char* animationSpeed = "animationSpeed";

}  // namespace kinova::creative::ids
