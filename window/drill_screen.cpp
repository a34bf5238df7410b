/*
 * Holds the drill window's reactions: each handler advances the DrillState, updates screenState_
 * and changes the controls through the DrillView. Posing a problem sets the state to Open, a
 * correct verdict sets it to Solved, and reloading the form sets it back to Ready. The key handler
 * reads that state to decide whether Enter may move on to the judge button.
 */
#include "window/drill_screen.h"

#include "drill/answer_judge.h"

namespace drill {

const char* controlName(Control c) {
    switch (c) {
        case Control::Command1:
            return "Command1";
        case Control::Command2:
            return "Command2";
        case Control::Text1:
            return "Text1";
        case Control::Label2:
            return "Label2";
        case Control::Label3:
            return "Label3";
        case Control::Label4:
            return "Label4";
        case Control::Label5:
            return "Label5";
    }
    // Reached only by a value outside the seven enumerators, since each one has its own case
    // above.
    return "?";
}

void DrillScreen::form1_load() {
    state_.startDrill();
    view_.setCaption(Control::Label2, problemCaption(state_.problemNumber));
    view_.setText(Control::Text1, "");
    view_.setCaption(Control::Label4, "");
    view_.setVisible(Control::Command1, true);
    view_.setVisible(Control::Command2, false);
    screenState_ = ScreenState::Ready;
}

void DrillScreen::command1_click() {
    state_.poseProblem();
    // Open is set before any control changes, so the box's focus and key handlers already see an
    // open problem when the focus lands there at the end.
    screenState_ = ScreenState::Open;
    view_.setCaption(Control::Label2, problemCaption(state_.problemNumber));
    view_.setText(Control::Text1, "");
    view_.setCaption(Control::Label4, "");
    view_.setCaption(Control::Label3, state_.problemText);
    view_.setVisible(Control::Command1, false);
    view_.setVisible(Control::Command2, true);
    for (const Control shown :
         {Control::Label2, Control::Label3, Control::Label4, Control::Label5, Control::Text1}) {
        view_.setVisible(shown, true);
    }
    // The focus moves last, once the loop above has made the box visible.
    view_.setFocus(Control::Text1);
}

void DrillScreen::command2_click() {
    switch (judgeAnswer(state_, view_.getText(Control::Text1))) {
        case Verdict::NoAnswer:
            view_.setCaption(Control::Label4, "？");
            view_.setFocus(Control::Text1);
            break;
        case Verdict::Correct:
            // With Solved, Enter in the box no longer hands the focus to the now hidden judge
            // button.
            screenState_ = ScreenState::Solved;
            view_.setCaption(Control::Label4, "○");
            view_.setVisible(Control::Command1, true);
            view_.setVisible(Control::Command2, false);
            view_.setFocus(Control::Command1);
            break;
        case Verdict::Wrong:
            view_.setCaption(Control::Label4, "×");
            // A wrong answer empties the box and keeps 判定 in place for another try.
            view_.setText(Control::Text1, "");
            view_.setFocus(Control::Text1);
            view_.setVisible(Control::Command1, false);
            view_.setVisible(Control::Command2, true);
            break;
    }
}

// Whatever brings the focus into the box, the box starts empty.
void DrillScreen::text1_gotfocus() {
    view_.setText(Control::Text1, "");
}

void DrillScreen::text1_lostfocus() {
    // An answer over the limit pulls the focus back, so the pupil cannot leave the box with it.
    if (exceedsAnswerLimit(view_.getText(Control::Text1))) view_.setFocus(Control::Text1);
}

void DrillScreen::text1_keypress(std::int16_t keyAscii) {
    // Enter only hands the answer to "判定"; once the problem is solved that button is hidden,
    // and the focus stays in the box.
    if (keyAscii != enterKey || screenState_ != ScreenState::Open) return;
    // An empty box leaves the focus where it is.
    if (!view_.getText(Control::Text1).empty()) view_.setFocus(Control::Command2);
}

}  // namespace drill
