/*
 * Drives the drill window's reactions: each handler advances the DrillState where it needs to,
 * then tells the DrillView what to show, say and focus, in a fixed order. screenState_ goes to
 * Ready on load, to Open on every pose, and to Solved on a correct verdict. Wrong and empty
 * verdicts leave it as it is, and within this file only enterPressedInAnswerBox reads it. Every
 * mark change goes through showMark, so the caption, spoken name and announcement stay in step.
 * Focus moves asked for here can run answerBoxFocused or answerBoxLeft, either inside the same
 * handler or after it returns.
 */
#include "flow/drill_screen.h"

#include "drill/answer_judge.h"
#include "flow/spoken_texts.h"

namespace drill {

// The names appear in the test view's log lines. The return after the switch is reached only for a
// value outside the listed enumerators, and gives "?".
const char* controlName(Control c) {
    switch (c) {
        case Control::PoseButton:
            return "poseButton";
        case Control::JudgeButton:
            return "judgeButton";
        case Control::AnswerBox:
            return "answerBox";
        case Control::NumberLabel:
            return "numberLabel";
        case Control::ProblemLabel:
            return "problemLabel";
        case Control::Mark:
            return "mark";
        case Control::Band:
            return "band";
    }
    return "?";
}

// The state is started before its number is read for the caption; the load test expects 第0問 here.
// The problem row's controls are not touched, so they stay as the view starts them until the first
// pose. Nothing is announced.
void DrillScreen::windowLoaded() {
    state_.startDrill();
    view_.setCaption(Control::NumberLabel, problemCaption(state_.problemNumber));
    view_.setText(Control::AnswerBox, "");
    // An empty mark gets an empty spoken name and no announcement.
    showMark("");
    view_.setVisible(Control::PoseButton, true);
    view_.setVisible(Control::JudgeButton, false);
    view_.setSpokenName(Control::AnswerBox, answerBoxName);
    screenState_ = ScreenState::Ready;
}

// The state is advanced first, so the number, text and factors read below all describe the new
// problem.
void DrillScreen::poseClicked() {
    state_.poseProblem();
    screenState_ = ScreenState::Open;
    view_.setCaption(Control::NumberLabel, problemCaption(state_.problemNumber));
    view_.setText(Control::AnswerBox, "");
    showMark("");
    view_.setCaption(Control::ProblemLabel, state_.problemText);
    view_.setSpokenName(Control::ProblemLabel,
                        spokenProblem(state_.firstFactor, state_.secondFactor));
    // The announcement comes after the labels are updated and before the focus move at the end, so
    // it is heard ahead of what focusing the box makes the reader say.
    view_.announce(poseAnnouncement(state_.problemNumber, state_.firstFactor, state_.secondFactor));
    view_.setVisible(Control::PoseButton, false);
    view_.setVisible(Control::JudgeButton, true);
    // The whole row is shown on every pose. After the first pose these calls repeat the state
    // already shown.
    for (const Control shown : {Control::NumberLabel, Control::ProblemLabel, Control::Mark,
                                Control::Band, Control::AnswerBox}) {
        view_.setVisible(shown, true);
    }
    // Focus is moved last, after the box has been shown. The move runs answerBoxFocused, which
    // empties the box a second time.
    view_.setFocus(Control::AnswerBox);
}

void DrillScreen::judgeClicked() {
    // 判定 is visible only while the problem is Open, so a verdict normally arrives in that state.
    switch (judgeAnswer(state_, view_.getText(Control::AnswerBox))) {
        case Verdict::NoAnswer:
            showMark("？");
            view_.setFocus(Control::AnswerBox);
            break;
        case Verdict::Correct:
            // Pose is made visible before the focus moves onto it. The right answer stays in the
            // box.
            screenState_ = ScreenState::Solved;
            showMark("○");
            view_.setVisible(Control::PoseButton, true);
            view_.setVisible(Control::JudgeButton, false);
            view_.setFocus(Control::PoseButton);
            break;
        case Verdict::Wrong:
            // The box is cleared and refocused for a retry. The problem number and text are left
            // unchanged.
            showMark("×");
            view_.setText(Control::AnswerBox, "");
            view_.setFocus(Control::AnswerBox);
            view_.setVisible(Control::PoseButton, false);
            view_.setVisible(Control::JudgeButton, true);
            break;
    }
}

// Whatever brings the focus into the box, the box starts empty.
void DrillScreen::answerBoxFocused() {
    // This also runs after the focus moves inside poseClicked and judgeClicked, so clicking into
    // the box after a solved problem empties it.
    view_.setText(Control::AnswerBox, "");
}

void DrillScreen::answerBoxLeft() {
    // The focus is pulled back when the text is over the limit. Re-entering the box then empties
    // it, so "1000" tabbed out leaves the focus in the box with "" in it.
    if (exceedsAnswerLimit(view_.getText(Control::AnswerBox))) view_.setFocus(Control::AnswerBox);
}

void DrillScreen::enterPressedInAnswerBox() {
    // Enter only hands the answer to 「判定」; once the problem is solved that button is hidden,
    // and the focus stays in the box.
    if (screenState_ != ScreenState::Open) return;
    // Enter never judges. With "999.5" the move to 判定 sets off answerBoxLeft, which brings the
    // focus back to an emptied box; "-5000" and "abc" stay on 判定.
    if (!view_.getText(Control::AnswerBox).empty()) view_.setFocus(Control::JudgeButton);
}

// The mark and its name change together; a verdict is also announced.
void DrillScreen::showMark(std::string_view mark) {
    // An empty mark clears the caption and the name and announces nothing, which is how a pose
    // removes the last verdict.
    view_.setCaption(Control::Mark, mark);
    const MarkWords words = wordsForMark(mark);
    view_.setSpokenName(Control::Mark, words.name);
    if (words.announcement) view_.announce(*words.announcement);
}

}  // namespace drill
