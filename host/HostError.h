#pragma once
// The exception the host API throws: a message for a person and, when a plug-in action or
// suite call caused it, the OFX status it returned.

#include <stdexcept>
#include <string>

#include "ofxCore.h"

namespace kinova::host {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, OfxStatus status = kOfxStatFailed)
        : std::runtime_error(message), status_(status)
    {
    }
    OfxStatus status() const { return status_; }

private:
    OfxStatus status_;
};

}  // namespace kinova::host
