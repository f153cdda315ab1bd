/*
 * Turns each gesture into one argument list, which Run hands to an xdotool process and waits for;
 * the steps of a combined gesture share one list, so no process start falls between them. The
 * object also remembers the held buttons, which the destructor lets go, and the last point asked
 * for. A motion or press is recorded only after Run returned, so a failed command leaves no false
 * record.
 */
#include "Input.h"

#include "ChildProcess.h"

#include <stdexcept>

namespace e2e {

Input::Input(std::vector<std::string> environment, PointerPlace toDevice)
    : environment_(std::move(environment))
    , toDevice_(std::move(toDevice))
{
}

std::vector<std::string> Input::MoveArguments(lupix::raster::Point to) const
{
    const lupix::raster::Point device = toDevice_ ? toDevice_(to) : to;
    return { "mousemove", std::to_string(device.x), std::to_string(device.y) };
}

Input::~Input()
{
    try {
        ReleaseHeldButtons();
    } catch (const std::exception&) {
        // The display may be gone already; nothing is held then.
    }
}

void Input::ReleaseHeldButtons()
{
    // Release erases from heldButtons_, which would invalidate the iterator of a loop over the set
    // itself, hence the copy.
    for (int button : std::set<int>(heldButtons_))
        Release(button);
}

void Input::Run(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    std::string command;
    for (const std::string& argument : arguments)
        command += (command.empty() ? "" : " ") + argument;
    ProcessSetup setup;
    setup.arguments = arguments;
    setup.environment = environment_;
    // No status means no end within 30 seconds; that and a nonzero status both throw, with the
    // whole command line in the message.
    const std::optional<int> status = RunToEnd(setup, std::chrono::seconds(30));
    if (!status)
        throw std::runtime_error("`" + command + "` did not finish");
    if (*status != 0)
        throw std::runtime_error("`" + command + "` " + DescribeWaitStatus(*status));
}

void Input::MoveTo(lupix::raster::Point to)
{
    Run(MoveArguments(to));
    // Kept in the tests' coordinates, not as the device point that toDevice_ gave.
    lastMotionTo_ = to;
}

void Input::MoveThrough(const std::vector<lupix::raster::Point>& points)
{
    std::vector<std::string> arguments;
    for (const lupix::raster::Point& p : points) {
        const std::vector<std::string> move = MoveArguments(p);
        arguments.insert(arguments.end(), move.begin(), move.end());
    }
    if (!arguments.empty()) {
        Run(std::move(arguments));
        lastMotionTo_ = points.back();
    }
}

void Input::Press(int button)
{
    Run({ "mousedown", std::to_string(button) });
    heldButtons_.insert(button);
}

void Input::PressAt(lupix::raster::Point at, int button)
{
    std::vector<std::string> arguments = MoveArguments(at);
    arguments.insert(arguments.end(), { "mousedown", std::to_string(button) });
    Run(std::move(arguments));
    lastMotionTo_ = at;
    heldButtons_.insert(button);
}

void Input::Release(int button)
{
    // Erased before the command runs, so a failing mouseup is not tried a second time from the
    // destructor.
    heldButtons_.erase(button);
    Run({ "mouseup", std::to_string(button) });
}

void Input::Click(int button) { Run({ "click", std::to_string(button) }); }

void Input::ClickHolding(const std::string& key, int button)
{
    Run({ "keydown", key, "click", std::to_string(button), "keyup", key });
}

void Input::Keys(const std::vector<std::string>& names)
{
    std::vector<std::string> arguments = { "key" };
    arguments.insert(arguments.end(), names.begin(), names.end());
    Run(std::move(arguments));
}

// The `--` ends xdotool's options, so text that starts with a dash is typed too.
void Input::Type(const std::string& text) { Run({ "type", "--", text }); }

} // namespace e2e
