#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// What a child process runs with: its arguments (the first names the program, looked up on
// PATH when it has no slash), its whole environment as NAME=value entries, the file that
// receives its standard output and error (nothing given: /dev/null), and one descriptor of
// ours that it keeps open under the same number (-1: none).
struct ProcessSetup {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string outputPath;
    int inheritedFd = -1;
};

// The environment of this test process with some variables set (NAME=value) or removed
// (NAME alone).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// A child process that belongs to the test. It dies with the test process, even when that
// one crashes, and the destructor kills and reaps it if it still runs, so that no X server or
// program outlives a failed test.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started, with the reason.
    explicit ChildProcess(const ProcessSetup& setup);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    const std::string& Name() const { return name_; }
    // Whether it has not exited yet (reaps it when it has).
    bool Running();
    void Signal(int signal) const;
    // The wait status once it has exited, nothing if it still runs at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // SIGKILL and reap, if it still runs.
    void Kill();
    // The wait status after it exited, if it has.
    std::optional<int> ExitStatus() const { return status_; }

private:
    void Reap(int status);

    pid_t pid_ = -1;
    std::string name_;
    std::optional<int> status_;
};

// "exited with status 3", "killed by signal 9": a wait status for failure messages.
std::string DescribeWaitStatus(int status);

// Runs a program to its end; returns its wait status, or nothing when it did not end within
// the timeout (it is killed then).
std::optional<int> RunToEnd(const ProcessSetup& setup, std::chrono::milliseconds timeout);

} // namespace e2e
