#pragma once
// Image processors: a render window split into bands of rows over the host's threads, or handed
// whole to the GPU API the host enabled for this render.

#include "ofxsImageEffect.h"
#include "ofxsMultiThread.h"

namespace OFX {

// Threads for a window: max(1, min(CPUs, min(width, 4096) x height / 4096)).
unsigned int imageProcessorThreadCount(const OfxRectI& window, unsigned int nCPUs);

// Rows of band threadIndex out of threadCount: ceil(height / threadCount) consecutive rows each.
// False when the band starts past the window, so that thread has nothing to do.
bool imageProcessorBand(const OfxRectI& window, unsigned int threadIndex, unsigned int threadCount, OfxRectI& band);

class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(ImageEffect& effect);
    ~ImageProcessor() override = default;

    void setDstImg(Image* v) { _dstImg = v; }
    void setRenderWindow(OfxRectI rect) { _renderWindow = rect; }
    // Copies the GPU flags and queues of one render.
    void setGPURenderArgs(const RenderArguments& args);

    // The GPU variants; a plug-in that declares a GPU API overrides the matching one. Reaching a
    // default means the host enabled an API the processor cannot serve, which fails the render.
    virtual void processImagesOpenCL();
    virtual void processImagesCUDA();
    virtual void processImagesMetal();

    virtual void preProcess() {}
    virtual void multiThreadProcessImages(OfxRectI window) = 0;
    virtual void postProcess() {}

    void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) override;

    // Does nothing without a destination or when the window does not lie inside its bounds.
    virtual void process();

protected:
    ImageEffect& _effect;
    Image* _dstImg = nullptr;
    OfxRectI _renderWindow{0, 0, 0, 0};
    void* _pOpenCLCmdQ = nullptr;
    void* _pCudaStream = nullptr;
    void* _pMetalCmdQ = nullptr;
    bool _isEnabledOpenCLRender = false;
    bool _isEnabledCudaRender = false;
    bool _isEnabledMetalRender = false;
};

}  // namespace OFX
