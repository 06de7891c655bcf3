#pragma once
// Reading and writing the image files the command line uses: PNG (8-bit) and OpenEXR (32-bit
// float). Pictures in memory are float RGBA, premultiplied, rows from the bottom up; files
// store rows from the top down. Failures throw HostError naming the file and the reason.

#include <string>
#include <vector>

#include "host/ImageBuffer.h"

namespace kinova::host {

// The largest picture read or written, in either direction: a file declaring more is refused
// from its header, before any pixel memory is taken.
constexpr int maximumImageSide = 16384;

// Why a picture declaring width x height is refused ("it declares ... pixels, more than ..."),
// or "" when it may be read.
std::string oversizeReason(long long width, long long height);

// A PNG or EXR file, told apart by its first bytes. Bounds start at (0, 0).
ImageBuffer readImageFile(const std::string& path);
ImageBuffer readPng(const std::string& path);
ImageBuffer readExr(const std::string& path);

// Every file is written under a temporary name in its folder and renamed when complete, so a
// failed write (a full disk) leaves nothing under the final name.

// 8-bit RGBA with straight alpha (colours divided by alpha), values clamped to 0..1.
void writePng(const std::string& path, const ImageBuffer& image);
// How EXR frames are stored: 32-bit floats or 16-bit half floats (the usual delivery format),
// and the compression of their scan lines.
struct ExrFormat {
    bool half = false;
    // One of exrCompressionNames(). Run-length by default: lossless, and cheap enough to keep up with
    // the render while it still shrinks the transparency around a title; zip makes smaller files of
    // footage at several times the cost.
    std::string compression = "rle";
};
// "none", "rle", "zips", "zip", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab": OpenEXR's own.
const std::vector<std::string>& exrCompressionNames();
// R, G, B, A channels, premultiplied, as rendered.
void writeExr(const std::string& path, const ImageBuffer& image, const ExrFormat& format = {});
// 8-bit RGBA rows given from the top down.
void writePngRgba8(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

// One 8-bit straight-alpha pixel from a premultiplied float one.
void toStraight8(const float* premultiplied, unsigned char* out);

}  // namespace kinova::host
