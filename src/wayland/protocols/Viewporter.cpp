#include "Viewporter.h"

// The tables libwayland reads and writes the messages by: each message's name, its signature
// (i int, f fixed, o object, n new object) and the interface of each object argument.
namespace {

const wl_interface* kNoTypes[] = { nullptr, nullptr, nullptr, nullptr };
const wl_interface* kGetViewportTypes[] = { &wp_viewport_interface, &wl_surface_interface };

const wl_message kViewporterRequests[] = {
    { "destroy", "", kNoTypes },
    { "get_viewport", "no", kGetViewportTypes },
};

const wl_message kViewportRequests[] = {
    { "destroy", "", kNoTypes },
    { "set_source", "ffff", kNoTypes },
    { "set_destination", "ii", kNoTypes },
};

} // namespace

extern "C" {

const wl_interface wp_viewporter_interface = { "wp_viewporter", 1, 2, kViewporterRequests, 0, nullptr };
const wl_interface wp_viewport_interface = { "wp_viewport", 1, 3, kViewportRequests, 0, nullptr };
}
