#pragma once

#include <string>
#include <string_view>

#include "drill/drill_state.h"

namespace drill {

// The controls of the drill's window that the screen flow works on.
enum class Control {
    PoseButton,    // 「出題」: poses the next problem
    JudgeButton,   // 「判定」: judges the answer
    AnswerBox,     // where the pupil types the product
    NumberLabel,   // the problem's number, such as "第3問"
    ProblemLabel,  // the problem, such as "(+3)×(-4)＝"
    Mark,          // "○", "×", "？" or nothing
    Band,          // the yellow band behind the problem row; never holds text
};

// The control's name in every view, such as "poseButton".
const char* controlName(Control c);

// What the screen flow may do to the window: show, and say. A view implements it on its real
// controls and decides nothing itself.
class DrillView {
public:
    virtual ~DrillView() = default;

    virtual void setCaption(Control label, std::string_view caption) = 0;
    virtual void setText(Control box, std::string_view text) = 0;
    virtual std::string getText(Control box) const = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual void setFocus(Control control) = 0;
    // What a screen reader calls the control, in words, where its caption would not read
    // right (or it has none); empty words leave it nothing to say.
    virtual void setSpokenName(Control control, std::string_view words) = 0;
    // Said once to a screen reader, at once: before what a focus move later in the same
    // reaction makes it say, which the pupil's next key may cut short.
    virtual void announce(std::string_view words) = 0;
};

enum class ScreenState { Ready, Open, Solved };

// Turns the pupil's actions into drill steps and screen changes. Each handler is one
// reaction of the window; the order of its steps is part of what the pupil sees and hears.
class DrillScreen {
public:
    explicit DrillScreen(DrillView& view) : view_(view) {}

    void windowLoaded();
    void poseClicked();
    void judgeClicked();
    void answerBoxFocused();
    void answerBoxLeft();
    void enterPressedInAnswerBox();

    const DrillState& state() const { return state_; }
    ScreenState screenState() const { return screenState_; }

private:
    void showMark(std::string_view mark);

    DrillView& view_;
    DrillState state_;
    ScreenState screenState_ = ScreenState::Ready;
};

}  // namespace drill
