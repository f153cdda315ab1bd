#pragma once

#include "ChildProcess.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A desktop that the tests start programs on.
class ClientDesktop {
public:
    virtual ~ClientDesktop() = default;
    // The environment of a client of this desktop, with `changes` made to it (NAME=value
    // sets, NAME alone removes).
    virtual std::vector<std::string> ClientEnvironment(const std::vector<std::string>& changes = {}) const = 0;
    // The account its clients run as; nothing: the test's own.
    virtual std::optional<Account> ClientAccount() const { return std::nullopt; }
};

} // namespace e2e
