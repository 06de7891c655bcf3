#ifndef OFX_OPENGL_RENDER_H
#define OFX_OPENGL_RENDER_H
/* The header OpenGL render plug-ins were written against before the GPU render declarations
   covered every device kind; everything it named now lives in ofxGPURender.h. */

#include "ofxGPURender.h"

#endif
