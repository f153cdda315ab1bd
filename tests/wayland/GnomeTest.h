#pragma once

#include "DesktopTest.h"
#include "GnomeSession.h"

namespace e2e {

// The GNOME session that the tests of this run share: started when a test first asks for it,
// stopped when the tests end. Throws std::runtime_error when it does not start.
GnomeSession& SharedGnomeSession();
// The kind of session SharedGnomeSession starts (one 1280 x 720 monitor unless told): for a
// test program whose tests all want another, told before the first test.
void UseSharedGnomeSessionOptions(GnomeSession::Options options);

// A test of what only a GNOME session shows (its first use and dialog, its global shortcuts,
// its screenshot's flash): Lupix in the shared GNOME session, with the screen share allowed.
class GnomeTest : public DesktopTest {
protected:
    GnomeTest()
        : DesktopTest(Desktop::Gnome)
    {
    }
    void SetUp() override;

    GnomeSession* session = nullptr;
};

} // namespace e2e
