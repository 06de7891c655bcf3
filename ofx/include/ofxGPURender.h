/*
 * Names the properties through which a host and a plug-in agree to render on a graphics device and
 * then pass over what the render needs. For each interface a "supported" property states ability
 * beforehand, an "enabled" property tells whether it is in use for the current render, and further
 * properties carry the queue, stream or texture. Only OpenGL and OpenCL add a suite of functions.
 * Queues and streams travel as plain property values, so no device header is included here.
 */
#ifndef OFX_GPU_RENDER_H
#define OFX_GPU_RENDER_H
/* GPU rendering properties (OFX 1.5): OpenGL, CUDA, Metal and OpenCL hand-over. */

#include "ofxImageEffect.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes of GPU renders; the OpenGL names are kept as aliases. */
#define kOfxStatGPUOutOfMemory ((int)1001)
#define kOfxStatGPURenderFailed ((int)1002)
/* The alias has the same number as the GPU name, so one switch cannot have a case for both. */
#define kOfxStatGLOutOfMemory kOfxStatGPUOutOfMemory
#define kOfxStatGLRenderFailed kOfxStatGPURenderFailed

/* Whether the plug-in can render on the CPU at all: "true", or "false" for one that renders only
   on a device. */
#define kOfxImageEffectPropCPURenderSupported "OfxImageEffectPropCPURenderSupported"

/* OpenGL */
#define kOfxImageEffectPropOpenGLRenderSupported "OfxImageEffectPropOpenGLRenderSupported"
#define kOfxOpenGLPropPixelDepth "OfxOpenGLPropPixelDepth"
#define kOfxImageEffectPropOpenGLEnabled "OfxImageEffectPropOpenGLEnabled"
#define kOfxImageEffectPropOpenGLTextureIndex "OfxImageEffectPropOpenGLTextureIndex"
#define kOfxImageEffectPropOpenGLTextureTarget "OfxImageEffectPropOpenGLTextureTarget"
#define kOfxActionOpenGLContextAttached "OfxActionOpenGLContextAttached"
/* The value starts with "k" while that of the attached action does not; a handler has to compare
   against exactly this string. */
#define kOfxActionOpenGLContextDetached "kOfxActionOpenGLContextDetached"

/* The string has "ImageEffect" in it where the macro name does not; fetchSuite needs the string. */
#define kOfxOpenGLRenderSuite "OfxImageEffectOpenGLRenderSuite"

typedef struct OfxImageEffectOpenGLRenderSuiteV1 {
    /* On success the caller holds a texture handle and must give it back through clipFreeTexture.
       The texture's index and target are read from that handle as properties. */
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle clip, OfxTime time, const char* format, const OfxRectD* region,
                                 OfxPropertySetHandle* textureHandle);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle textureHandle);
    OfxStatus (*flushResources)(void);
} OfxImageEffectOpenGLRenderSuiteV1;

/* CUDA */
#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStreamSupported "OfxImageEffectPropCudaStreamSupported"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"

/* Metal */
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"

/* OpenCL */
#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
/* Separate from the property above: this one concerns rendering with OpenCL images, the one above
   with OpenCL buffers. */
#define kOfxImageEffectPropOpenCLSupported "OfxImageEffectPropOpenCLSupported"
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"
#define kOfxImageEffectPropOpenCLImage "OfxImageEffectPropOpenCLImage"

#define kOfxOpenCLProgramSuite "OfxOpenCLProgramSuite"

typedef struct OfxOpenCLProgramSuiteV1 {
    /* pResult is the address that receives the compiled program; it is untyped so that this header
       does not depend on the OpenCL headers. */
    OfxStatus (*compileProgram)(const char* pszProgramSource, int fOptional, void* pResult);
} OfxOpenCLProgramSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
