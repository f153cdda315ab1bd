#include "LayerShell.h"

// The tables libwayland reads and writes the messages by: each message's name, its signature
// (a leading digit is the version it came in; i int, u uint, s string, o object, n new object,
// ? may be null) and the interface of each object argument. get_popup's xdg_popup is left
// untyped: Lupix makes no popups and links no xdg-shell.
namespace {

const wl_interface* kNoTypes[] = { nullptr, nullptr, nullptr, nullptr };
const wl_interface* kGetLayerSurfaceTypes[]
    = { &zwlr_layer_surface_v1_interface, &wl_surface_interface, &wl_output_interface, nullptr, nullptr };

const wl_message kShellRequests[] = {
    { "get_layer_surface", "no?ous", kGetLayerSurfaceTypes },
    { "destroy", "3", kNoTypes },
};

const wl_message kSurfaceRequests[] = {
    { "set_size", "uu", kNoTypes },
    { "set_anchor", "u", kNoTypes },
    { "set_exclusive_zone", "i", kNoTypes },
    { "set_margin", "iiii", kNoTypes },
    { "set_keyboard_interactivity", "u", kNoTypes },
    { "get_popup", "o", kNoTypes },
    { "ack_configure", "u", kNoTypes },
    { "destroy", "", kNoTypes },
    { "set_layer", "2u", kNoTypes },
};

const wl_message kSurfaceEvents[] = {
    { "configure", "uuu", kNoTypes },
    { "closed", "", kNoTypes },
};

} // namespace

extern "C" {

const wl_interface zwlr_layer_shell_v1_interface = { "zwlr_layer_shell_v1", 4, 2, kShellRequests, 0, nullptr };
const wl_interface zwlr_layer_surface_v1_interface
    = { "zwlr_layer_surface_v1", 4, 9, kSurfaceRequests, 2, kSurfaceEvents };
}
