#include "render/actions/MotionProcessor.h"

#include <stdexcept>

#include "fx/ImageView.h"
#include "render/MetalBridge.h"
#include "render/actions/HostThreads.h"

namespace kinova::render {

void MotionProcessor::processImagesMetal()
{
    if (!_dstImg || !sourceImage) return;
    const OfxRectI out = _dstImg->getBounds();
    const OfxRectI in = sourceImage->getBounds();
    // The kernel reads the source as if it had the output's size: any other source would be read
    // outside its buffer.
    if (in.x1 != out.x1 || in.y1 != out.y1 || in.x2 != out.x2 || in.y2 != out.y2) {
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    }
    // The kernels take both buffers as tight rows of float RGBA pixels; padded rows would be misread.
    const int tightRow = (out.x2 - out.x1) * 4 * static_cast<int>(sizeof(float));
    if (_dstImg->getRowBytes() != tightRow || sourceImage->getRowBytes() != tightRow) {
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    }
    try {
        RunKinovaMetal(_pMetalCmdQ, out.x2 - out.x1, out.y2 - out.y1, &settings,
                       static_cast<const float*>(sourceImage->getPixelData()),
                       static_cast<float*>(_dstImg->getPixelData()));
    } catch (const std::invalid_argument& e) {
        // The host's queue or buffers cannot hold the frame: a bad value, with what was wrong.
        throw OFX::Exception::Suite(kOfxStatErrValue, e.what());
    }
}

void MotionProcessor::preProcess()
{
    if (!_dstImg) return;
    const OfxRectI ob = _dstImg->getBounds();
    tablesLease_.emplace(shockTables_, resampleTableFloats(settings));
    frame_ = prepareResample(settings, ob.x2 - ob.x1, ob.y2 - ob.y1, tablesLease_->data());
    if (sourceImage) {
        const OfxRectI sb = sourceImage->getBounds();
        sourceCells_.scan(fx::hostView(sourceImage->getPixelData(), sb.x1, sb.y1, sb.x2, sb.y2,
                                       sourceImage->getRowBytes()),
                          HostThreads());
        frame_.sourceCells = &sourceCells_;
    }
    // Slices of one row group of the resampler.
    slices_.emplace(_renderWindow.y1, _renderWindow.y2, kResampleGroupRows);
}

void MotionProcessor::multiThreadFunction(unsigned int, unsigned int)
{
    if (!slices_) return;
    for (int y1 = 0, y2 = 0; slices_->next(y1, y2);)
        multiThreadProcessImages(OfxRectI{_renderWindow.x1, y1, _renderWindow.x2, y2});
}

void MotionProcessor::multiThreadProcessImages(OfxRectI window)
{
    if (!_dstImg || !sourceImage) return;
    const OfxRectI ob = _dstImg->getBounds();
    const OfxRectI sb = sourceImage->getBounds();
    const OutputImage out{static_cast<float*>(_dstImg->getPixelData()),
                          ob.x1,
                          ob.y1,
                          ob.x2,
                          ob.y2,
                          _dstImg->getRowBytes() / static_cast<std::ptrdiff_t>(sizeof(float))};
    const fx::ImageView source =
        fx::hostView(sourceImage->getPixelData(), sb.x1, sb.y1, sb.x2, sb.y2, sourceImage->getRowBytes());
    if (!resampleWindow(frame_, source, out, {window.x1, window.y1, window.x2, window.y2},
                        [this] { return _effect.abort(); }) &&
        slices_)
        slices_->stop();
}

}  // namespace kinova::render
