#pragma once

#include "platform/gdi/Color.h"

#include <functional>
#include <string>

// Just enough of the main window's controls for its handlers to act on them; the desktop
// shell mirrors their state into real widgets.
namespace lupix {

inline constexpr gdi::ColorRef clBlack { 0, 0, 0 };
inline constexpr gdi::ColorRef clRed { 255, 0, 0 };

struct TLabel {
    std::string name;
    std::string caption;
    std::string hint;
    bool visible = true;
    bool enabled = true;
    std::function<void(TLabel& sender)> onClick;

    void Click()
    {
        if (enabled && onClick)
            onClick(*this);
    }
};

// A single-line edit field. Setting the text, by program or by typing, raises the change
// handler; typing is limited to maxLength characters.
class TEdit {
public:
    std::string name;
    bool visible = true;
    int maxLength = 0;
    gdi::ColorRef fontColor = clBlack;
    std::function<void(TEdit& sender)> onChange;
    std::function<void(TEdit& sender, int key)> onKeyDown;

    const std::string& Text() const { return text_; }
    void SetText(std::string text)
    {
        text_ = std::move(text);
        if (onChange)
            onChange(*this);
    }
    // What a user's typing of one character does: ignored once the field is full.
    void Type(char character)
    {
        if (maxLength > 0 && static_cast<int>(text_.size()) >= maxLength)
            return;
        SetText(text_ + character);
    }
    void Backspace()
    {
        if (!text_.empty())
            SetText(text_.substr(0, text_.size() - 1));
    }
    void KeyDown(int key)
    {
        if (onKeyDown)
            onKeyDown(*this, key);
    }

private:
    std::string text_;
};

// A timer's settings; the desktop shell runs a real timer while it is enabled and is told of
// every change.
class TTimer {
public:
    int interval = 1000;
    std::function<void()> onTimer;
    std::function<void(TTimer& sender)> onEnabledChange;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled)
    {
        if (enabled_ == enabled)
            return;
        enabled_ = enabled;
        if (onEnabledChange)
            onEnabledChange(*this);
    }

private:
    bool enabled_ = false;
};

} // namespace lupix
