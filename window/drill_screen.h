#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drill/drill_state.h"

namespace drill {

// The window's controls that the screen flow works on, by their names in the window.
enum class Control { Command1, Command2, Text1, Label2, Label3, Label4, Label5 };

// The control's name in the window, such as "Command1".
const char* controlName(Control c);

// What the screen flow may do to the window. The window implements it on its real controls.
class DrillView {
public:
    virtual ~DrillView() = default;

    virtual void setCaption(Control label, std::string_view caption) = 0;
    virtual void setText(Control box, std::string_view text) = 0;
    virtual std::string getText(Control box) const = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual void setFocus(Control control) = 0;
};

enum class ScreenState { Ready, Open, Solved };

inline constexpr std::int16_t enterKey = 13;

// Turns the pupil's actions into drill steps and screen changes. Each handler is one
// reaction of the window; the order of its steps is part of what the pupil sees.
class DrillScreen {
public:
    explicit DrillScreen(DrillView& view) : view_(view) {}

    void form1_load();
    void command1_click();
    void command2_click();
    void text1_gotfocus();
    void text1_lostfocus();
    void text1_keypress(std::int16_t keyAscii);

    const DrillState& state() const { return state_; }
    ScreenState screenState() const { return screenState_; }

private:
    DrillView& view_;
    DrillState state_;
    ScreenState screenState_ = ScreenState::Ready;
};

}  // namespace drill
