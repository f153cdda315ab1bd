#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace lupix::soak {

// The process's resident memory now and at its peak, in kibibytes, as the kernel counts them
// (VmRSS and VmHWM of /proc/self/status); 0 where the kernel does not say.
struct ResidentMemory {
    std::int64_t currentKiB = 0;
    std::int64_t peakKiB = 0;
};

inline ResidentMemory ReadResidentMemory()
{
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:")
            status >> memory.currentKiB;
        else if (key == "VmHWM:")
            status >> memory.peakKiB;
        std::getline(status, key);
    }
    return memory;
}

// Starts the peak over from the resident memory of now, so that a reading after it tells
// what happened since. Older kernels ignore the request and keep the process's whole peak.
inline void ResetPeakResidentMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace lupix::soak
