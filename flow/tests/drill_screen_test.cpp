/*
 * Tests DrillScreen against RecordingView, a fake window that stores captions, visibility, box
 * text, spoken names and announcements, logs every call, and replays the answer box's focus-gained
 * and focus-lost reactions. Each test runs twice: once with those reactions run inside the call
 * that moved the focus, and once with them queued until runPending. Both runs must reach the same
 * Seen snapshot. The fixture acts as the pupil through activate, type, pressEnter and focusBox,
 * and each of these drains the queue before it returns. Expected answers are computed from the
 * drawn factors, so the tests hold whatever problem is drawn.
 */
#include "flow/drill_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flow/spoken_texts.h"

namespace drill {
namespace {

// When the answer box's focus reactions run after a focus move: inside the reaction that
// asked for it, or after that reaction returns. Both must give the same screen.
enum class FocusDelivery { AtOnce, Queued };

// gtest uses this to print the parameter in failure messages.
void PrintTo(FocusDelivery d, std::ostream* out) {
    *out << (d == FocusDelivery::AtOnce ? "at once" : "queued");
}

// A window without a window: keeps what the screen shows, logs every operation, and runs the
// answer box's focus reactions the way a toolkit would.
class RecordingView : public DrillView {
public:
    explicit RecordingView(FocusDelivery delivery) : delivery_(delivery) {}

    // This must come before any focus move touches the answer box, because the reactions call
    // through screen_.
    void attach(DrillScreen& screen) { screen_ = &screen; }

    void setCaption(Control label, std::string_view caption) override {
        // An empty caption leaves a trailing space in the log line, such as "setCaption mark ",
        // and the expected logs include it.
        log.push_back(std::string("setCaption ") + controlName(label) + " " + std::string(caption));
        captions[label] = caption;
    }
    void setText(Control box, std::string_view text) override {
        log.push_back(std::string("setText ") + controlName(box) + " " + std::string(text));
        boxText = text;
    }
    // Only the answer box holds text here, so the control argument is ignored.
    std::string getText(Control) const override { return boxText; }
    void setVisible(Control control, bool visible) override {
        log.push_back(std::string("setVisible ") + controlName(control) + (visible ? " 1" : " 0"));
        visibility[control] = visible;
    }
    void setFocus(Control control) override {
        log.push_back(std::string("setFocus ") + controlName(control));
        // Focusing a hidden control counts as a test failure, but the move still happens so the
        // test can go on.
        if (!isVisible(control)) ADD_FAILURE() << "focus asked for hidden " << controlName(control);
        moveFocus(control);
    }
    void setSpokenName(Control control, std::string_view words) override {
        log.push_back(std::string("setSpokenName ") + controlName(control) + " " +
                      std::string(words));
        spokenNames[control] = words;
    }
    void announce(std::string_view words) override {
        log.push_back("announce " + std::string(words));
        announcements.emplace_back(words);
    }

    // The pupil (or the window system) moves the focus: Tab, a mouse click, a window switch.
    void moveFocus(Control control) {
        // Moving to the control that already has the focus fires no reaction, so refocusing the
        // box does not empty it.
        if (focus == control) return;
        const std::optional<Control> previous = focus;
        focus = control;
        // The focus is updated before either reaction is delivered, and leaving is delivered
        // before entering. A refocus from answerBoxLeft therefore sees 判定 as the current focus and
        // moves it back to the box.
        if (previous == Control::AnswerBox) deliver([this] { screen_->answerBoxLeft(); });
        if (control == Control::AnswerBox) deliver([this] { screen_->answerBoxFocused(); });
    }

    // Runs what a queued delivery has left, as the event loop would after a reaction.
    void runPending() {
        // Reactions queued while the queue drains also run. For example, answerBoxLeft refocuses
        // the box, which queues answerBoxFocused, which then empties it, with the same result as
        // at-once delivery.
        while (!pending_.empty()) {
            auto reaction = std::move(pending_.front());
            pending_.pop_front();
            reaction();
        }
    }

    bool isVisible(Control c) const {
        const auto it = visibility.find(c);
        // A control that was never set counts as hidden, which is how the problem row looks before
        // the first pose.
        return it != visibility.end() && it->second;
    }
    std::string caption(Control c) const {
        const auto it = captions.find(c);
        // A caption that was never set reads as "".
        return it == captions.end() ? std::string() : it->second;
    }

    // These fields are public so tests can inspect them and clear the log or announcements to see
    // just one reaction.
    std::map<Control, std::string> captions;
    std::map<Control, bool> visibility;
    std::string boxText;
    std::map<Control, std::string> spokenNames;
    std::vector<std::string> announcements;
    std::optional<Control> focus;
    std::vector<std::string> log;

private:
    void deliver(std::function<void()> reaction) {
        // At-once delivery nests the reaction inside the current setFocus call. Queued delivery
        // waits for runPending, as an event loop would.
        if (delivery_ == FocusDelivery::AtOnce) {
            reaction();
        } else {
            pending_.push_back(std::move(reaction));
        }
    }

    FocusDelivery delivery_;
    // This stays null until attach.
    DrillScreen* screen_ = nullptr;
    std::deque<std::function<void()>> pending_;
};

// The screen as the pupil finds it: what is visible, what the labels and the box hold, and
// where the focus is.
struct Seen {
    // command1 and command2 are the visibility of 出題 and 判定.
    bool command1;
    bool command2;
    bool problemRow;  // the number, problem, mark, band and answer box together
    std::string mark;
    std::string box;
    // Band stands for "no focus", since Band is never focused.
    Control focus;

    // The defaulted comparison checks every field.
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << "{出題 " << s.command1 << ", 判定 " << s.command2 << ", row " << s.problemRow
         << ", mark \"" << s.mark << "\", box \"" << s.box << "\", focus " << controlName(s.focus)
         << "}";
}

class DrillScreenTest : public ::testing::TestWithParam<FocusDelivery> {
protected:
    // view is declared before screen, so it is constructed first and can be handed to the screen
    // by reference. The fixture then loads the window, gives 出題 its initial focus, and drains the
    // queue.
    DrillScreenTest() : view(GetParam()), screen(view) {
        view.attach(screen);
        screen.windowLoaded();
        // The window opens with its first control, "出題", focused.
        view.moveFocus(Control::PoseButton);
        view.runPending();
    }

    std::string product() const {
        const DrillState& s = screen.state();
        // The product is computed in float and truncated to int, giving for example "-8" for -8
        // and 1.
        return std::to_string(static_cast<int>(s.firstFactor * static_cast<float>(s.secondFactor)));
    }
    // One more than the product, so it can never equal the right answer: "-7" for a product of -8.
    std::string wrongAnswer() const { return std::to_string(std::stoi(product()) + 1); }

    // A button is activated by a click, or by Enter or Space while it has the focus.
    void activate(Control button) {
        // The focus moves and its reactions finish before the click handler runs, as a clicked
        // button takes the focus first. The second drain runs what the handler itself queued.
        view.moveFocus(button);
        view.runPending();
        if (button == Control::PoseButton) screen.poseClicked();
        if (button == Control::JudgeButton) screen.judgeClicked();
        view.runPending();
    }
    void type(const std::string& text) {
        ASSERT_EQ(view.focus, Control::AnswerBox) << "typing needs the focus in the box";
        // The text is appended straight to the box, without setText, so typing is neither logged
        // nor reacted to.
        view.boxText += text;
    }
    void pressEnter() {
        ASSERT_TRUE(view.focus.has_value());
        // Enter in the box goes to its own handler; on a button it activates that button.
        if (*view.focus == Control::AnswerBox) {
            screen.enterPressedInAnswerBox();
            view.runPending();
        } else {
            activate(*view.focus);
        }
    }
    void focusBox() {
        view.moveFocus(Control::AnswerBox);
        view.runPending();
    }

    Seen seen() const {
        const bool row = view.isVisible(Control::NumberLabel) &&
                         view.isVisible(Control::ProblemLabel) && view.isVisible(Control::Mark) &&
                         view.isVisible(Control::Band) && view.isVisible(Control::AnswerBox);
        // The anyOfRow check catches a row that is only partly shown, which the row flag alone
        // would miss.
        const bool anyOfRow = view.isVisible(Control::NumberLabel) ||
                              view.isVisible(Control::ProblemLabel) ||
                              view.isVisible(Control::Mark) || view.isVisible(Control::Band) ||
                              view.isVisible(Control::AnswerBox);
        EXPECT_EQ(row, anyOfRow) << "the problem row shows as a whole";
        return {view.isVisible(Control::PoseButton),
                view.isVisible(Control::JudgeButton),
                row,
                view.caption(Control::Mark),
                view.boxText,
                view.focus.value_or(Control::Band)};
    }

    RecordingView view;
    DrillScreen screen;
};

// The suffixes name the two runs of each test.
INSTANTIATE_TEST_SUITE_P(FocusDeliveries, DrillScreenTest,
                         ::testing::Values(FocusDelivery::AtOnce, FocusDelivery::Queued),
                         [](const auto& info) {
                             return info.param == FocusDelivery::AtOnce ? "AtOnce" : "Queued";
                         });

TEST_P(DrillScreenTest, LoadLeavesOnlyPoseVisibleWithTheZerothCaptionReady) {
    EXPECT_EQ(screen.screenState(), ScreenState::Ready);
    EXPECT_EQ(seen(), (Seen{true, false, false, "", "", Control::PoseButton}));
    EXPECT_EQ(view.caption(Control::NumberLabel), "第0問");
    // The log must be exactly the load sequence. No row control appears in it, so the whole row
    // stays hidden.
    EXPECT_EQ(view.log, (std::vector<std::string>{
                            "setCaption numberLabel 第0問", "setText answerBox ",
                            "setCaption mark ", "setSpokenName mark ", "setVisible poseButton 1",
                            "setVisible judgeButton 0", "setSpokenName answerBox こたえ"}));
    EXPECT_TRUE(view.announcements.empty()) << "nothing is said at start";
}

TEST_P(DrillScreenTest, PoseRunsItsStepsInOrder) {
    view.log.clear();
    activate(Control::PoseButton);
    const DrillState& state = screen.state();
    const std::string text = state.problemText;
    const std::string spoken = spokenProblem(state.firstFactor, state.secondFactor);
    // The last setText comes from the box's focus reaction. It appears last in both delivery
    // modes, because at-once delivery runs it inside the final setFocus.
    EXPECT_EQ(view.log,
              (std::vector<std::string>{
                  "setCaption numberLabel 第1問", "setText answerBox ", "setCaption mark ",
                  "setSpokenName mark ", "setCaption problemLabel " + text,
                  "setSpokenName problemLabel " + spoken, "announce だい1もん " + spoken,
                  "setVisible poseButton 0", "setVisible judgeButton 1", "setVisible numberLabel 1",
                  "setVisible problemLabel 1", "setVisible mark 1", "setVisible band 1",
                  "setVisible answerBox 1", "setFocus answerBox",
                  // the box's own reaction to gaining the focus
                  "setText answerBox "}));
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "", "", Control::AnswerBox}));
    EXPECT_EQ(view.caption(Control::ProblemLabel), text);
}

TEST_P(DrillScreenTest, RightAnswerSolvesAndKeepsAnswerAndProblemInView) {
    activate(Control::PoseButton);
    const std::string problem = view.caption(Control::ProblemLabel);
    type(product());
    // The first Enter only moves the focus; the second activates 判定.
    pressEnter();
    EXPECT_EQ(view.focus, Control::JudgeButton) << "Enter only hands the answer to 判定";
    EXPECT_EQ(view.caption(Control::Mark), "");
    pressEnter();
    EXPECT_EQ(screen.screenState(), ScreenState::Solved);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::PoseButton}));
    EXPECT_EQ(view.caption(Control::ProblemLabel), problem);
    EXPECT_EQ(view.caption(Control::NumberLabel), "第1問");
}

TEST_P(DrillScreenTest, WrongAnswerEmptiesTheBoxAndKeepsTheSameProblem) {
    activate(Control::PoseButton);
    const std::string problem = view.caption(Control::ProblemLabel);
    type(wrongAnswer());
    // Both presses together: the first moves to 判定 and the second judges.
    pressEnter();
    pressEnter();
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "×", "", Control::AnswerBox}));
    EXPECT_EQ(view.caption(Control::ProblemLabel), problem);
    EXPECT_EQ(view.caption(Control::NumberLabel), "第1問");

    type(product());
    activate(Control::JudgeButton);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::PoseButton}));
    EXPECT_EQ(view.caption(Control::NumberLabel), "第1問");
}

TEST_P(DrillScreenTest, JudgingAnEmptyBoxAsksAgain) {
    activate(Control::PoseButton);
    // 判定 is activated without typing anything, giving the empty-box verdict.
    activate(Control::JudgeButton);
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "？", "", Control::AnswerBox}));
    EXPECT_EQ(view.caption(Control::NumberLabel), "第1問");
}

struct VerdictCase {
    const char* answer;  // "right", "wrong" or "" for an empty box
    const char* mark;
    const char* markName;
    const char* announcement;
};

// Each verdict names the mark in words and is announced once, after the mark is shown and
// before the focus moves; the next pose takes the name away with the mark.
TEST_P(DrillScreenTest, EachVerdictNamesTheMarkAndIsAnnounced) {
    const VerdictCase cases[] = {
        {"right", "○", "せいかい", "せいかい"},
        {"wrong", "×", "ふせいかい", "ふせいかい もう いちど こたえを にゅうりょく してください"},
        {"", "？", "こたえが はいっていません",
         "こたえが はいっていません こたえを にゅうりょく してください"},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(*c.answer ? c.answer : "empty");
        // The cases run in order right, wrong, empty. Only the right answer leaves Solved, so only
        // that case needs a new pose before the next.
        if (screen.screenState() != ScreenState::Open) activate(Control::PoseButton);
        const std::string kind = c.answer;
        if (kind == "right") type(product());
        if (kind == "wrong") type(wrongAnswer());
        view.log.clear();
        view.announcements.clear();
        activate(Control::JudgeButton);

        EXPECT_EQ(view.caption(Control::Mark), c.mark);
        EXPECT_EQ(view.spokenNames[Control::Mark], c.markName);
        EXPECT_EQ(view.announcements, std::vector<std::string>{c.announcement});
        const std::vector<std::string> spoken = {std::string("setCaption mark ") + c.mark,
                                                 std::string("setSpokenName mark ") + c.markName,
                                                 std::string("announce ") + c.announcement};
        // Asserted first so the three-entry slice below stays in range.
        ASSERT_GE(view.log.size(), spoken.size());
        // The first three calls must be the mark's caption, then its name, then the announcement,
        // with nothing before them.
        EXPECT_EQ(std::vector<std::string>(view.log.begin(), view.log.begin() + 3), spoken);
    }
    activate(Control::PoseButton);
    // The next pose must take the name away along with the mark.
    EXPECT_EQ(view.spokenNames[Control::Mark], "");
}

TEST_P(DrillScreenTest, ARepeatedWrongAnswerIsAnnouncedEachTime) {
    activate(Control::PoseButton);
    for (int attempt = 0; attempt < 2; ++attempt) {
        type(wrongAnswer());
        pressEnter();
        pressEnter();
    }
    const DrillState& state = screen.state();
    const std::string wrong = "ふせいかい もう いちど こたえを にゅうりょく してください";
    // The list holds the pose announcement followed by one announcement per wrong attempt, even
    // when the same words repeat.
    EXPECT_EQ(
        view.announcements,
        (std::vector<std::string>{
            "だい1もん " + spokenProblem(state.firstFactor, state.secondFactor), wrong, wrong}));
}

TEST_P(DrillScreenTest, FocusMovesAndTypingAreNotAnnounced) {
    activate(Control::PoseButton);
    view.announcements.clear();
    type("12");
    pressEnter();
    focusBox();
    // The second press starts from a box that focusBox has emptied, so it does nothing.
    pressEnter();
    EXPECT_TRUE(view.announcements.empty());
}

TEST_P(DrillScreenTest, EnterInAnEmptyBoxDoesNothing) {
    activate(Control::PoseButton);
    activate(Control::JudgeButton);  // leaves "？"
    view.log.clear();
    pressEnter();
    // An empty box makes Enter a no-op: no view call at all.
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(seen(), (Seen{false, true, true, "？", "", Control::AnswerBox}));
}

struct EnterCase {
    const char* typed;
    Control focusAfterEnter;
    const char* boxAfterEnter;
};

TEST_P(DrillScreenTest, EnterMovesOnOnlyWithValuesUpTo999) {
    // These cases record, through Enter, which texts the answer limit sends back to the box, which
    // it then empties, and which reach 判定: "1000", "999.5", "1e999" and full-width digits go back;
    // negatives and "abc" do not.
    const std::vector<EnterCase> cases = {
        {"-12", Control::JudgeButton, "-12"},     {"999", Control::JudgeButton, "999"},
        {"1000", Control::AnswerBox, ""},         {"999.5", Control::AnswerBox, ""},
        {"-5000", Control::JudgeButton, "-5000"}, {"abc", Control::JudgeButton, "abc"},
        {"1e999", Control::AnswerBox, ""},        {"１０００", Control::AnswerBox, ""},
    };
    activate(Control::PoseButton);
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the box: the previous case may have left the focus on 判定, and
        // entering empties the box before boxText is set directly.
        focusBox();
        view.boxText = c.typed;
        pressEnter();
        EXPECT_EQ(view.focus, c.focusAfterEnter);
        EXPECT_EQ(view.boxText, c.boxAfterEnter);
        EXPECT_EQ(view.caption(Control::Mark), "") << "Enter never judges";
        EXPECT_EQ(screen.screenState(), ScreenState::Open);
    }
}

TEST_P(DrillScreenTest, NegativeValuesHaveNoLimitAndJudgeWrong) {
    activate(Control::PoseButton);
    type("-5000");
    pressEnter();
    ASSERT_EQ(view.focus, Control::JudgeButton);
    pressEnter();
    // "-5000" reaches 判定 and is judged wrong: the box is emptied and the focus returns to it.
    EXPECT_EQ(seen(), (Seen{false, true, true, "×", "", Control::AnswerBox}));
}

TEST_P(DrillScreenTest, ComingBackIntoTheBoxEmptiesIt) {
    activate(Control::PoseButton);
    type("-1");
    view.moveFocus(Control::JudgeButton);  // Tab to 判定
    view.runPending();
    // Leaving the box keeps its text; only coming back in empties it.
    EXPECT_EQ(view.boxText, "-1");
    focusBox();  // Tab or a click back into the box
    EXPECT_EQ(view.boxText, "");
}

TEST_P(DrillScreenTest, ALargeValueCannotLeaveTheBoxByTab) {
    activate(Control::PoseButton);
    type("1000");
    view.moveFocus(Control::JudgeButton);
    view.runPending();
    // The refocus from answerBoxLeft wins over the Tab, and re-entering the box empties it.
    EXPECT_EQ(view.focus, Control::AnswerBox);
    EXPECT_EQ(view.boxText, "");
}

TEST_P(DrillScreenTest, EnterAfterTheRightAnswerLeavesEverythingAsItIs) {
    activate(Control::PoseButton);
    type(product());
    activate(Control::JudgeButton);
    focusBox();  // clicking into the box empties it
    type("42");
    view.log.clear();
    pressEnter();
    // The state is Solved, so enterPressedInAnswerBox returns at once.
    EXPECT_TRUE(view.log.empty()) << "判定 is hidden; the focus has nowhere to go";
    EXPECT_EQ(screen.screenState(), ScreenState::Solved);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", "42", Control::AnswerBox}));
}

TEST_P(DrillScreenTest, EveryPoseCountsAndRetriesKeepTheNumber) {
    for (int n = 1; n <= 5; ++n) {
        if (n == 1) {
            activate(Control::PoseButton);
        } else {
            // After a right answer 出題 has the focus, so Enter poses the next problem.
            pressEnter();  // 出題 has the focus after a right answer
        }
        EXPECT_EQ(view.caption(Control::NumberLabel), problemCaption(n));
        EXPECT_EQ(seen(), (Seen{false, true, true, "", "", Control::AnswerBox}));
        activate(Control::JudgeButton);  // empty
        type(wrongAnswer());
        pressEnter();
        pressEnter();
        // A retry must not change the number; only poses do.
        EXPECT_EQ(view.caption(Control::NumberLabel), problemCaption(n));
        type(product());
        pressEnter();
        pressEnter();
        EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::PoseButton}));
    }
}

TEST_P(DrillScreenTest, LongRunHoldsTheCounterAtItsTopAndKeepsNothingMore) {
    for (int n = 1; n <= 40000; ++n) {
        pressEnter();  // 出題
        // n % 3 rotates among an empty judge first, a wrong answer first, and a right answer
        // straight away.
        if (n % 3 == 0) {
            activate(Control::JudgeButton);
        } else if (n % 3 == 1) {
            type(wrongAnswer());
            pressEnter();
            pressEnter();
        }
        type(product());
        pressEnter();
        pressEnter();
        ASSERT_EQ(screen.screenState(), ScreenState::Solved);
        if (n == 10000) {
            // The log is checked at this point and then cleared.
            EXPECT_EQ(view.caption(Control::NumberLabel), "第10000問");
            view.log.clear();
        }
    }
    // The test expects the number to stay at 32767 once it gets there.
    EXPECT_EQ(view.caption(Control::NumberLabel), "第32767問");
    EXPECT_EQ(screen.state().problemNumber, 32767);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::PoseButton}));
    // Only the number, problem and mark labels ever get captions, and all seven controls get a
    // visibility entry, so the maps do not grow over the run.
    EXPECT_EQ(view.captions.size(), 3u);
    EXPECT_EQ(view.visibility.size(), 7u);
    // The problem text's storage must not grow over 40000 poses.
    EXPECT_LE(screen.state().problemText.capacity(), 64u);
}

}  // namespace
}  // namespace drill
