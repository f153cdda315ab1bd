/*
 * Starts programs with fork and exec, follows them by pid and optional process group, and makes
 * sure they are killed and reaped. The constructor allocates what the child needs before the fork,
 * then reads a close-on-exec pipe: end of file means the program started, an errno value means it
 * did not. From then on pid_ is positive only while the child is unreaped; Reap clears it and
 * stores the wait status. group_ outlives the leader until Kill, so that processes left in the
 * group can still be reached.
 */
#include "ChildProcess.h"

#include "Wait.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

// The pointers borrow the strings' own storage, so `strings` must stay alive and unchanged while
// they are used. The closing null marks the end for execvpe.
std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Without a '=' find gives npos and the whole entry is the name: "A=1" and "A" both give "A".
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

[[noreturn]] void Fail(int errorPipe)
{
    // Saved first, because write may change errno.
    const int error = errno;
    [[maybe_unused]] ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

// Runs in the forked child, so only async-signal-safe calls: it reports a failure through
// the pipe and leaves with _exit.
[[noreturn]] void BecomeProgram(pid_t parent, int outputFd, int errorPipe, const ProcessSetup& setup,
    char* const* arguments, char* const* environment)
{
    if (setup.ownProcessGroup && setpgid(0, 0) != 0)
        Fail(errorPipe);
    if (const std::optional<Account>& account = setup.account) {
        const gid_t group = account->gid;
        // The order matters: groups and gid must change while the process still has root's rights,
        // which setuid gives up. setgroups also drops the supplementary groups inherited from the
        // test.
        if (setgroups(1, &group) != 0 || setgid(account->gid) != 0 || setuid(account->uid) != 0)
            Fail(errorPipe);
    }
    // A crashed or killed test must not leave X servers behind. (Set after the change of
    // account, which clears it.)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, its death signal will never come; a changed
    // parent pid reveals that, and the child leaves by itself.
    if (getppid() != parent)
        _exit(127);
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0)
        dup2(input, STDIN_FILENO);
    // The copies made by dup2 do not inherit close-on-exec, so they survive the exec while
    // outputFd itself is closed by it.
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    // Clears close-on-exec in the child alone; the test's own descriptor keeps its flag.
    if (setup.inheritedFd >= 0)
        fcntl(setup.inheritedFd, F_SETFD, 0);
    execvpe(arguments[0], arguments, environment);
    // Reached only when execvpe has failed, as it does not return on success.
    Fail(errorPipe);
}

} // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> base;
    for (char** entry = environ; *entry != nullptr; ++entry)
        base.emplace_back(*entry);
    return EnvironmentWith(base, changes);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& base, const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    for (const std::string& text : base) {
        bool changed = false;
        // Compares names only, so a bare NAME drops the base entry just as NAME=value does.
        for (const std::string& change : changes)
            changed = changed || NameOf(change) == NameOf(text);
        if (!changed)
            result.push_back(text);
    }
    // A later change of a name overrides an earlier one: a program sees one value per name.
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        const bool overridden = std::any_of(
            change + 1, changes.end(), [&](const std::string& later) { return NameOf(later) == NameOf(*change); });
        // A bare NAME adds nothing, which is the removal. The changes "A=1", "A" leave no A, while
        // "A", "A=2" leave "A=2".
        if (!overridden && change->find('=') != std::string::npos)
            result.push_back(*change);
    }
    return result;
}

ChildProcess::ChildProcess(const ProcessSetup& setup)
    : name_(setup.arguments.empty() ? std::string() : setup.arguments.front())
{
    if (setup.arguments.empty())
        throw std::invalid_argument("a process needs at least the program's name");
    // Copied because exec wants writable char pointers, and before the fork because allocating
    // memory is not async-signal-safe in the child.
    std::vector<std::string> arguments = setup.arguments;
    std::vector<std::string> environment = setup.environment;
    const std::vector<char*> argumentPointers = PointersTo(arguments);
    const std::vector<char*> environmentPointers = PointersTo(environment);

    const std::string outputPath = setup.outputPath.empty() ? "/dev/null" : setup.outputPath;
    const int outputFd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (outputFd < 0)
        throw std::runtime_error("cannot open " + outputPath + ": " + std::strerror(errno));
    int errorPipe[2];
    // Close-on-exec makes a successful exec close the child's write end, which the read below sees
    // as end of file.
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(outputFd);
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0)
        BecomeProgram(parent, outputFd, errorPipe[1], setup, argumentPointers.data(), environmentPointers.data());
    // Kept now, since setpgid and close below may overwrite errno.
    const int forkError = errno;
    if (pid_ > 0 && setup.ownProcessGroup) {
        // Also here, so that the group exists whichever of the two runs first.
        setpgid(pid_, pid_);
        group_ = pid_;
    }
    close(outputFd);
    // While the parent held its own write end open, the read below would never see end of file.
    close(errorPipe[1]);
    if (pid_ < 0) {
        close(errorPipe[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(forkError));
    }
    int execError = 0;
    ssize_t got;
    do
        got = read(errorPipe[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    // The child reported an errno and is exiting. It is reaped here because no destructor runs for
    // an object whose constructor throws.
    if (got == static_cast<ssize_t>(sizeof execError)) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        group_ = -1;
        throw std::runtime_error("cannot run " + name_ + ": " + std::strerror(execError));
    }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_)
    , group_(other.group_)
    , name_(std::move(other.name_))
    , status_(other.status_)
{
    // With both ids at -1 the moved-from object's destructor signals and reaps nothing.
    other.pid_ = -1;
    other.group_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // The child held so far would otherwise be lost unreaped when its pid is overwritten.
        Kill();
        pid_ = other.pid_;
        group_ = other.group_;
        name_ = std::move(other.name_);
        status_ = other.status_;
        other.pid_ = -1;
        other.group_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Reap(int status)
{
    status_ = status;
    pid_ = -1;
}

bool ChildProcess::Running()
{
    // Needed because waitpid with -1 would reap any child of the test, not just this one.
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
        Reap(status);
    return pid_ > 0;
}

void ChildProcess::Signal(int signal) const
{
    // A negative pid addresses the whole group. The checks for > 0 also keep -1 out of kill, where
    // it means every process the caller may signal.
    if (group_ > 0)
        kill(-group_, signal);
    else if (pid_ > 0)
        kill(pid_, signal);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // Running reaps the child as soon as it has ended, so status_ is set when the wait succeeds
    // and still empty at the deadline.
    WaitUntil([&] { return !Running(); }, timeout, std::chrono::milliseconds(5));
    return status_;
}

void ChildProcess::Kill()
{
    // Comes before the pid check, so members of the group die even if the leader was reaped long
    // ago. Clearing group_ then keeps a second Kill from hitting a reused id.
    if (group_ > 0)
        kill(-group_, SIGKILL);
    group_ = -1;
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
    Reap(status);
}

void Stop(std::optional<ChildProcess>& process, std::chrono::milliseconds patience)
{
    if (!process)
        return;
    process->Signal(SIGCONT);
    process->Signal(SIGTERM);
    if (!process->WaitForExit(patience))
        process->Kill();
    // The destructor calls Kill once more, which ends what is left of a group whose leader stopped
    // in time.
    process.reset();
}

std::string DescribeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "ended with wait status " + std::to_string(status);
}

std::optional<int> RunToEnd(const ProcessSetup& setup, std::chrono::milliseconds timeout)
{
    ChildProcess process(setup);
    std::optional<int> status = process.WaitForExit(timeout);
    if (!status)
        process.Kill();
    // `status` was taken before the kill, so a timeout returns nothing even though the process has
    // a wait status by now.
    return status;
}

} // namespace e2e
