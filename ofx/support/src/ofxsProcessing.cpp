// Image processors: the band split over host threads and the hand-over to GPU variants.

#include "ofxsProcessing.H"

#include <algorithm>
#include <cstdint>

namespace OFX {

// Splits a render window into horizontal bands for the host's threads, or hands the whole window
// to one GPU variant. process() checks the destination image and the window, then picks the path
// from the flags setGPURenderArgs() copied, so that call must come first for a GPU path. On the
// CPU path each thread enters multiThreadFunction() and works out its own band from its index and
// the thread count, with no counter shared between threads.
unsigned int imageProcessorThreadCount(const OfxRectI& window, unsigned int nCPUs)
{
    const int64_t width = std::max<int64_t>(0, int64_t(window.x2) - window.x1);
    const int64_t height = std::max<int64_t>(0, int64_t(window.y2) - window.y1);
    // About one thread per 4096 pixels of work, counting at most 4096 columns per row.
    const int64_t byArea = std::min<int64_t>(width, 4096) * height / 4096;
    // A 1920x1080 window gives 506 here, so the CPU count decides; a 64x64 window gives 1.
    const int64_t threads = std::min<int64_t>(nCPUs, byArea);
    // An empty window or a CPU count of 0 still yields one thread.
    return static_cast<unsigned int>(std::max<int64_t>(1, threads));
}

bool imageProcessorBand(const OfxRectI& window, unsigned int threadIndex, unsigned int threadCount, OfxRectI& band)
{
    const int64_t height = std::max<int64_t>(0, int64_t(window.y2) - window.y1);
    const int64_t count = std::max<unsigned int>(1, threadCount);
    // Rounded up so that no row is lost: 10 rows over 4 threads make bands of 3, 3, 3 and 1.
    const int64_t rows = (height + count - 1) / count;
    const int64_t y1 = window.y1 + int64_t(threadIndex) * rows;
    // Rounding up can leave late threads idle: 5 rows over 4 threads take 2 each, so index 3 would
    // start at row 6. The band is then left unwritten.
    if (y1 >= window.y2) return false;
    band =
        OfxRectI{window.x1, static_cast<int>(y1), window.x2, static_cast<int>(std::min<int64_t>(y1 + rows, window.y2))};
    return true;
}

ImageProcessor::ImageProcessor(ImageEffect& effect) : _effect(effect) {}

void ImageProcessor::setGPURenderArgs(const RenderArguments& args)
{
    _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
    _isEnabledCudaRender = args.isEnabledCudaRender;
    _isEnabledMetalRender = args.isEnabledMetalRender;
    _pOpenCLCmdQ = args.isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
    _pCudaStream = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
    _pMetalCmdQ = args.isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

void ImageProcessor::processImagesOpenCL()
{
    throw Exception::Suite(kOfxStatErrUnsupported, "this processor has no OpenCL variant");
}

void ImageProcessor::processImagesCUDA()
{
    throw Exception::Suite(kOfxStatErrUnsupported, "this processor has no CUDA variant");
}

void ImageProcessor::processImagesMetal()
{
    throw Exception::Suite(kOfxStatErrUnsupported, "this processor has no Metal variant");
}

void ImageProcessor::multiThreadFunction(unsigned int threadIndex, unsigned int threadMax)
{
    OfxRectI band{0, 0, 0, 0};
    if (imageProcessorBand(_renderWindow, threadIndex, threadMax, band)) multiThreadProcessImages(band);
}

void ImageProcessor::process()
{
    if (!_dstImg) return;
    const OfxRectI bounds = _dstImg->getBounds();
    const OfxRectI& w = _renderWindow;
    if (w.x2 <= w.x1 || w.y2 <= w.y1) return;
    // A window that reaches outside the destination is not clipped: nothing is rendered and no
    // error is raised.
    if (w.x1 < bounds.x1 || w.y1 < bounds.y1 || w.x2 > bounds.x2 || w.y2 > bounds.y2) return;

    // OpenCL wins over CUDA and CUDA over Metal when several flags are set. A variant that throws
    // is not retried on the CPU, and preProcess() and postProcess() run on the CPU path only.
    if (_isEnabledOpenCLRender) {
        processImagesOpenCL();
    } else if (_isEnabledCudaRender) {
        processImagesCUDA();
    } else if (_isEnabledMetalRender) {
        processImagesMetal();
    } else {
        preProcess();
        multiThread(imageProcessorThreadCount(w, MultiThread::getNumCPUs()));
        postProcess();
    }
}

}  // namespace OFX
