#pragma once
// A file name that numbers frames, as image sequences are named: "shot.%04d.exr" names frame 7
// "shot.0007.exr". One conversion, %d or %0Nd (N from 1 to 9 digits, zero-padded, the sign
// counted as printf counts it), or a run of N '#' for %0Nd ("shot.####.exr"); %% stands for a
// percent sign.

#include <optional>
#include <string>

namespace kinova::host::cli {

class FramePattern {
public:
    // Nullopt when text holds no '%' or '#' at all (a plain file name); throws std::invalid_argument
    // saying what is wrong when it holds a malformed conversion or more than one.
    static std::optional<FramePattern> parse(const std::string& text);

    // The same for a path whose file name alone is the pattern; the folders are taken as
    // written, so that a folder may hold a '%' of its own ("renders/50%/shot.%04d.exr").
    static std::optional<FramePattern> parsePath(const std::string& path);

    std::string name(long frame) const;
    const std::string& text() const { return text_; }

private:
    std::string text_, before_, after_;
    int width_ = 0;
};

}  // namespace kinova::host::cli
