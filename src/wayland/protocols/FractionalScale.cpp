#include "FractionalScale.h"

// The tables libwayland reads and writes the messages by: each message's name, its signature
// (u uint, o object, n new object) and the interface of each object argument.
namespace {

const wl_interface* kNoTypes[] = { nullptr };
const wl_interface* kGetFractionalScaleTypes[] = { &wp_fractional_scale_v1_interface, &wl_surface_interface };

const wl_message kManagerRequests[] = {
    { "destroy", "", kNoTypes },
    { "get_fractional_scale", "no", kGetFractionalScaleTypes },
};

const wl_message kScaleRequests[] = { { "destroy", "", kNoTypes } };

const wl_message kScaleEvents[] = { { "preferred_scale", "u", kNoTypes } };

} // namespace

extern "C" {

const wl_interface wp_fractional_scale_manager_v1_interface
    = { "wp_fractional_scale_manager_v1", 1, 2, kManagerRequests, 0, nullptr };
const wl_interface wp_fractional_scale_v1_interface
    = { "wp_fractional_scale_v1", 1, 1, kScaleRequests, 1, kScaleEvents };
}
