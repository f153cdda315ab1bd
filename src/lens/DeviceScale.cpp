#include "DeviceScale.h"

#include "raster/Arithmetic.h"

#include <algorithm>
#include <cmath>

namespace lupix::lens {

DeviceScale DeviceScale::OfRatio(double ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        return {};
    const double numerator = std::round(std::min(ratio, double(kLargest) / kDenominator) * kDenominator);
    // A ratio too small for a 960th still scales: the device size is at least 1 anyway.
    return DeviceScale { std::max<std::int64_t>(static_cast<std::int64_t>(numerator), 1) };
}

std::uint16_t DeviceLensSize(std::uint16_t size, DeviceScale scale)
{
    // A size of 0, which draws nothing, stays so.
    if (size == 0)
        return 0;
    const std::int64_t device
        = raster::RoundHalfEven(std::int64_t { size } * scale.Numerator(), DeviceScale::kDenominator);
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(device, 1, UINT16_MAX));
}

LensSettings DeviceSettings(const LensSettings& settings, DeviceScale scale)
{
    LensSettings device = settings;
    device.LensSize = DeviceLensSize(settings.LensSize, scale);
    return device;
}

} // namespace lupix::lens
