#ifndef OFX_COLOUR_H
#define OFX_COLOUR_H
/* Colour management (OFX 1.5): how host and plug-in agree on the colourspace of each clip,
   either by the native configuration's names or through an OCIO configuration. */

#include "ofxColourspaceList.h"
#include "ofxImageEffect.h"

/* Which kind of colour management a host offers and a plug-in asks for. */
#define kOfxImageEffectPropColourManagementStyle "OfxImageEffectPropColourManagementStyle"
#define kOfxImageEffectColourManagementNone "OfxImageEffectColourManagementNone"
#define kOfxImageEffectColourManagementBasic "OfxImageEffectColourManagementBasic"
#define kOfxImageEffectColourManagementCore "OfxImageEffectColourManagementCore"
#define kOfxImageEffectColourManagementFull "OfxImageEffectColourManagementFull"
#define kOfxImageEffectColourManagementOCIO "OfxImageEffectColourManagementOCIO"

/* The native configurations a plug-in knows, and the one the host picked. */
#define kOfxImageEffectPropColourManagementAvailableConfigs "OfxImageEffectPropColourManagementAvailableConfigs"
#define kOfxImageEffectPropColourManagementConfig "OfxImageEffectPropColourManagementConfig"

/* OCIO hand-over: the configuration file and the viewer's display and view. */
#define kOfxImageEffectPropOCIOConfig "OfxImageEffectPropOCIOConfig"
#define kOfxImageEffectPropOCIODisplay "OfxImageEffectPropOCIODisplay"
#define kOfxImageEffectPropOCIOView "OfxImageEffectPropOCIOView"

/* Per clip: the colourspace of its images, and the ones the plug-in would rather receive. */
#define kOfxImageClipPropColourspace "OfxImageClipPropColourspace"
#define kOfxImageClipPropPreferredColourspaces "OfxImageClipPropPreferredColourspaces"

/* The colourspace of the viewer the output is shown in. */
#define kOfxImageEffectPropDisplayColourspace "OfxImageEffectPropDisplayColourspace"

/* Asks the plug-in which colourspace its output will be in. */
#define kOfxImageEffectActionGetOutputColourspace "OfxImageEffectActionGetOutputColourspace"

#endif
