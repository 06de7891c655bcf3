// compare-frames A B TOLERANCE: compares the EXR frames of folder A with the same-named ones of
// folder B pixel by pixel, prints the largest channel difference, and fails when a frame is
// missing, differs in size, or differs by more than TOLERANCE (absolute, in linear float units).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "host/HostError.h"
#include "host/images/ImageFiles.h"

namespace fs = std::filesystem;
using kinova::host::ImageBuffer;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: compare-frames A B TOLERANCE\n";
        return 2;
    }
    const fs::path a = argv[1], b = argv[2];
    const double tolerance = std::atof(argv[3]);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(a))
        if (entry.path().extension() == ".exr") names.insert(entry.path().filename().string());
    if (names.empty()) {
        std::cerr << "compare-frames: no EXR frames in " << a << "\n";
        return 1;
    }
    double largest = 0;
    long long differing = 0, channels = 0;
    int identical = 0;
    std::string worst;
    try {
        for (const std::string& name : names) {
            const ImageBuffer x = kinova::host::readExr((a / name).string());
            const ImageBuffer y = kinova::host::readExr((b / name).string());
            if (x.width() != y.width() || x.height() != y.height()) {
                std::cerr << "compare-frames: " << name << " differs in size\n";
                return 1;
            }
            bool same = true;
            for (size_t i = 0; i < x.pixels.size(); ++i) {
                const double d = std::fabs(static_cast<double>(x.pixels[i]) - y.pixels[i]);
                if (!(d <= largest) && !std::isnan(d)) {
                    largest = d;
                    worst = name;
                }
                if (std::isnan(d) != false || d != 0) {
                    ++differing;
                    same = false;
                }
                ++channels;
            }
            identical += same;
        }
    } catch (const kinova::host::HostError& e) {
        std::cerr << "compare-frames: " << e.what() << "\n";
        return 1;
    }
    std::cout << names.size() << " frames, " << identical << " bit-identical; " << differing << " of " << channels
              << " channel values differ, by at most " << largest << (worst.empty() ? "" : " (" + worst + ")")
              << "; tolerance " << tolerance << "\n";
    return largest <= tolerance ? 0 : 1;
}
