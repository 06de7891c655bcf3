// PNG files in a host built without libpng (Windows cross builds): every call fails, saying so.
#include "host/HostError.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {

namespace {
[[noreturn]] void unavailable(const std::string& path)
{
    throw HostError("cannot use PNG " + path + ": this host is built without libpng (use --exr)");
}
}  // namespace

ImageBuffer readPng(const std::string& path) { unavailable(path); }
void writePng(const std::string& path, const ImageBuffer&) { unavailable(path); }
void writePngRgba8(const std::string& path, int, int, const std::vector<unsigned char>&) { unavailable(path); }

}  // namespace kinova::host
