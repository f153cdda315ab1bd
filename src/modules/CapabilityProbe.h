#pragma once

#include "SharedLibrary.h"

#include <string>

namespace lupix::modules {

// The name of the module that carries the parallelogram transfer, installed beside the program.
inline constexpr const char* kGraphicsModuleName = "liblupix-gdi.so";

// Start-up's probe: takes the stock hollow brush and black pen, loads the graphics module at
// `modulePath` and looks up "PlgBlt" in it, setting PlgBltProc and PlgBltAvailable. A missing
// module or entry point is no error: the transfer is then absent. The returned library stays
// loaded for as long as it is kept (the whole run); releasing it makes the transfer absent
// again.
class CapabilityProbe {
public:
    explicit CapabilityProbe(const std::string& modulePath);
    ~CapabilityProbe();
    CapabilityProbe(const CapabilityProbe&) = delete;
    CapabilityProbe& operator=(const CapabilityProbe&) = delete;

    const SharedLibrary& GdiLibrary() const { return library_; }

private:
    SharedLibrary library_;
};

} // namespace lupix::modules
