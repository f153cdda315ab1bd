#include "XdgOutput.h"

// The tables libwayland reads and writes the messages by: each message's name, its signature
// (a leading digit is the version it came in; i int, s string, o object, n new object) and the
// interface of each object argument.
namespace {

const wl_interface* kNoTypes[] = { nullptr, nullptr };
const wl_interface* kGetXdgOutputTypes[] = { &zxdg_output_v1_interface, &wl_output_interface };

const wl_message kManagerRequests[] = {
    { "destroy", "", kNoTypes },
    { "get_xdg_output", "no", kGetXdgOutputTypes },
};

const wl_message kOutputRequests[] = { { "destroy", "", kNoTypes } };

const wl_message kOutputEvents[] = {
    { "logical_position", "ii", kNoTypes },
    { "logical_size", "ii", kNoTypes },
    { "done", "", kNoTypes },
    { "name", "2s", kNoTypes },
    { "description", "2s", kNoTypes },
};

} // namespace

extern "C" {

const wl_interface zxdg_output_manager_v1_interface = { "zxdg_output_manager_v1", 3, 2, kManagerRequests, 0, nullptr };
const wl_interface zxdg_output_v1_interface = { "zxdg_output_v1", 3, 1, kOutputRequests, 5, kOutputEvents };
}
