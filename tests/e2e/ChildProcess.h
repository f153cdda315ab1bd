#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// A user account that a child process can run as.
struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// What a child process runs with: its arguments (the first names the program, looked up on
// PATH when it has no slash), its whole environment as NAME=value entries, the file that
// receives its standard output and error (nothing given: /dev/null), one descriptor of ours
// that it keeps open under the same number (-1: none), the account it runs as (nothing: ours;
// another one needs root), and whether it leads a process group of its own, so that what it
// starts is signalled and killed with it.
struct ProcessSetup {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string outputPath;
    int inheritedFd = -1;
    std::optional<Account> account;
    bool ownProcessGroup = false;
};

// The environment of this test process, or `base`, with some variables set (NAME=value) or
// removed (NAME alone); of several changes to one name, the last counts.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& base, const std::vector<std::string>& changes);

// A child process that belongs to the test. It dies with the test process, even when that
// one crashes, and the destructor kills and reaps it if it still runs, so that no X server or
// program outlives a failed test. One that leads its own process group takes the group along
// whenever it is signalled or killed.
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
    // SIGKILL and reap, if it still runs; a group leader's group gets SIGKILL even when the
    // leader has ended already.
    void Kill();
    // The wait status after it exited, if it has.
    std::optional<int> ExitStatus() const { return status_; }

private:
    void Reap(int status);

    pid_t pid_ = -1;
    pid_t group_ = -1; // the process group it leads, -1 when none
    std::string name_;
    std::optional<int> status_;
};

// Asks the process to end (SIGTERM, after a SIGCONT so that a stopped one hears it), kills it
// if it has not ended within `patience`, and forgets it. Nothing happens when there is none.
void Stop(std::optional<ChildProcess>& process, std::chrono::milliseconds patience = std::chrono::seconds(5));

// "exited with status 3", "killed by signal 9": a wait status for failure messages.
std::string DescribeWaitStatus(int status);

// Runs a program to its end; returns its wait status, or nothing when it did not end within
// the timeout (it is killed then).
std::optional<int> RunToEnd(const ProcessSetup& setup, std::chrono::milliseconds timeout);

} // namespace e2e
