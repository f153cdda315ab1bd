/*
 * Keeps at most one Wayland session alive in the shared desktop slot and hands out references to
 * it. Both ways of asking, by desktop kind or by portal and monitors, end in the overload that
 * takes full options, which reuses the running session or replaces it.
 */
#include "WaylandTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace e2e {

WaylandSession& SharedSession(Portal portal, int monitors)
{
    return SharedSession(WaylandSession::Options { .portal = portal, .monitors = monitors, .scales = {} });
}

WaylandSession& SharedSession(const WaylandSession::Options& options)
{
    // One session at a time: the tests of one kind share it, and ctest runs each kind in a
    // process of its own.
    std::unique_ptr<TestDesktop>& shared = SharedDesktopSlot();
    // An empty slot or a desktop of another type makes the cast null, so both lead to a fresh
    // start, as differing options do.
    if (auto* session = dynamic_cast<WaylandSession*>(shared.get()); session && session->Kind() == options)
        return *session;
    // The old session goes before the new one starts, so the two never overlap; if the constructor
    // throws, the slot stays empty and the next call starts anew.
    shared.reset();
    const auto start = std::chrono::steady_clock::now();
    auto session = std::make_unique<WaylandSession>(options);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::string scales;
    for (const SwayOutput& output : session->Outputs())
        scales += (scales.empty() ? "" : " and ") + std::to_string(output.scale).substr(0, 4);
    std::cout << "Wayland session with " << PortalName(options.portal) << " and "
              << (options.monitors == 2 ? "two outputs" : "one output") << " at scale " << scales << " up in "
              << took.count() << " ms (Xwayland " << session->XwaylandDisplayName() << ")\n";
    // Taken before the move, which leaves `session` null.
    WaylandSession& started = *session;
    shared = std::move(session);
    return started;
}

std::vector<Desktop> DesktopsOfThisRun() { return { Desktop::Sway, Desktop::SwayScale2 }; }

TestDesktop& StartSharedDesktop(Desktop kind)
{
    if (kind == Desktop::SwayScale2)
        return SharedSession(WaylandSession::Options { .portal = Portal::Answering, .monitors = 1, .scales = { 2 } });
    return SharedSession(Portal::Answering);
}

} // namespace e2e
