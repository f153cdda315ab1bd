#pragma once

#include "ChildProcess.h"
#include "TempDir.h"

#include <functional>
#include <optional>
#include <string>

namespace e2e {

// What the Wayland sessions of these tests share: the user they run as, their files and the
// configuration of their buses.

// The account a session runs as: the tests' own (nothing), unless that is root; then the system
// user lupix-wayland, made now if it does not exist yet. It is used by nothing else, so that no
// other tool's clean-up by user reaches a session. Throws std::runtime_error when it cannot be
// made; `directory` takes useradd's log.
std::optional<Account> SessionAccount(const TempDir& directory);

// Hands a file of the session's to its account (nothing: the tests' own, nothing to do).
void GiveTo(const std::string& path, const std::optional<Account>& account);

// The whole text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
// Writes a file that the session's user may read. Throws std::runtime_error when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);

// Whether a program of that name is on PATH.
bool OnPath(const std::string& program);

// The last `most` characters of a log, marked as cut when they are not all of it.
std::string Tail(const std::string& text, std::size_t most);

// A bus configuration like the usual session bus's, listening on `address` (a D-Bus server
// address), with or without the system's activatable session services.
std::string BusConfiguration(const std::string& address, bool services);

// Xlib ends the process when a connection breaks. From now until ForgetConnectionLoss with the
// same owner, a broken connection to the session's Xwayland first says so and runs `stop`,
// which prints the session's logs and stops its processes and files.
void OnConnectionLoss(const void* owner, std::function<void()> stop);
void ForgetConnectionLoss(const void* owner);

} // namespace e2e
