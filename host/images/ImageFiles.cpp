/*
 * Tells which reader a picture file needs from its leading bytes, not its extension, and words the
 * refusal of oversized pictures. A path is first checked to be a regular file, then its signature
 * picks the PNG or the EXR reader, and both of those call the size check here.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/HostError.h"
#include "host/images/ImageFiles.h"
#include "host/images/RegularFile.h"

namespace kinova::host {

std::string oversizeReason(long long width, long long height)
{
    // The limit is inclusive: 16384 x 16384 gives "", 16385 x 1 gives the refusal.
    if (width <= maximumImageSide && height <= maximumImageSide) return "";
    const std::string limit = std::to_string(maximumImageSide);
    return "it declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " + limit +
           " x " + limit + " this program reads";
}

ImageBuffer readImageFile(const std::string& path)
{
    // A folder, a FIFO or a device is said for what it is; the readers below would block on a FIFO.
    if (const std::string why = notRegularReason(path); !why.empty())
        throw HostError("cannot read image " + path + ": " + why);
    unsigned char magic[8] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw HostError("cannot read image " + path + ": " + std::strerror(errno));
    const std::size_t n = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    static const unsigned char exr[4] = {0x76, 0x2f, 0x31, 0x01};
    // Testing n keeps a shorter file from being compared against the zeros left in magic.
    if (n >= 8 && std::memcmp(magic, png, 8) == 0) return readPng(path);
    if (n >= 4 && std::memcmp(magic, exr, 4) == 0) return readExr(path);
    throw HostError("cannot read image " + path + ": neither a PNG nor an OpenEXR file");
}

}  // namespace kinova::host
