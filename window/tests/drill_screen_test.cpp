/*
 * Checks the screen flow without a toolkit: a RecordingView plays the window, logging each call
 * and keeping captions, visibility, box text and focus. Each focus move into or out of Text1 calls
 * the screen's text1_lostfocus or text1_gotfocus. The call happens either inside the move or
 * later, when runPending drains the queue. Every test runs under both deliveries, and the
 * fixture's helpers drain the queue after each pupil action, so both must leave the same Seen.
 */
#include "window/drill_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drill {
namespace {

// When the answer box's focus reactions run after a focus move: inside the reaction that
// asked for it, or after that reaction returns. Both must give the same screen.
enum class FocusDelivery { AtOnce, Queued };

// Found by gtest through argument lookup, so failures name the delivery in words.
void PrintTo(FocusDelivery d, std::ostream* out) {
    *out << (d == FocusDelivery::AtOnce ? "at once" : "queued");
}

// A window without a window: keeps what the screen shows, logs every operation, and runs the
// answer box's focus reactions the way a toolkit would.
class RecordingView : public DrillView {
public:
    explicit RecordingView(FocusDelivery delivery) : delivery_(delivery) {}

    // Must come before any focus move into or out of Text1, since deliver's reactions call through
    // screen_, which is null until then.
    void attach(DrillScreen& screen) { screen_ = &screen; }

    void setCaption(Control label, std::string_view caption) override {
        log.push_back(std::string("setCaption ") + controlName(label) + " " + std::string(caption));
        // Maps are keyed by control, so a repeated call overwrites its entry; the long run relies
        // on this to find three captions and seven visibilities.
        captions[label] = caption;
    }
    void setText(Control box, std::string_view text) override {
        log.push_back(std::string("setText ") + controlName(box) + " " + std::string(text));
        boxText = text;
    }
    std::string getText(Control) const override { return boxText; }
    void setVisible(Control control, bool visible) override {
        log.push_back(std::string("setVisible ") + controlName(control) + (visible ? " 1" : " 0"));
        visibility[control] = visible;
    }
    void setFocus(Control control) override {
        log.push_back(std::string("setFocus ") + controlName(control));
        // A request for a control never shown fails the test but still moves the focus, so the run
        // goes on and later checks still report.
        if (!isVisible(control)) ADD_FAILURE() << "focus asked for hidden " << controlName(control);
        moveFocus(control);
    }

    // The pupil (or the window system) moves the focus: Tab, a mouse click, a window switch.
    void moveFocus(Control control) {
        if (focus == control) return;
        const std::optional<Control> previous = focus;
        focus = control;
        // The leaving reaction goes before the entering one; moves between controls other than
        // Text1 deliver nothing.
        if (previous == Control::Text1) deliver([this] { screen_->text1_lostfocus(); });
        if (control == Control::Text1) deliver([this] { screen_->text1_gotfocus(); });
    }

    // Runs what a queued delivery has left, as the event loop would after a reaction.
    void runPending() {
        // A reaction may move the focus again and queue more, so the loop runs until the queue is
        // empty, not over a snapshot of it.
        while (!pending_.empty()) {
            auto reaction = std::move(pending_.front());
            pending_.pop_front();
            reaction();
        }
    }

    bool isVisible(Control c) const {
        const auto it = visibility.find(c);
        // A control never given a visibility counts as hidden.
        return it != visibility.end() && it->second;
    }
    std::string caption(Control c) const {
        const auto it = captions.find(c);
        return it == captions.end() ? std::string() : it->second;
    }

    std::map<Control, std::string> captions;
    std::map<Control, bool> visibility;
    std::string boxText;
    std::optional<Control> focus;
    std::vector<std::string> log;

private:
    void deliver(std::function<void()> reaction) {
        if (delivery_ == FocusDelivery::AtOnce) {
            reaction();
        } else {
            pending_.push_back(std::move(reaction));
        }
    }

    FocusDelivery delivery_;
    DrillScreen* screen_ = nullptr;
    std::deque<std::function<void()>> pending_;
};

// The screen as the pupil finds it: what is visible, what the labels and the box hold, and
// where the focus is.
struct Seen {
    bool command1;
    bool command2;
    bool problemRow;  // Label2 to Label5 and Text1 together
    std::string mark;
    std::string box;
    Control focus;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << "{出題 " << s.command1 << ", 判定 " << s.command2 << ", row " << s.problemRow
         << ", mark \"" << s.mark << "\", box \"" << s.box << "\", focus " << controlName(s.focus)
         << "}";
}

class DrillScreenTest : public ::testing::TestWithParam<FocusDelivery> {
protected:
    // Members are built in declaration order, view before screen, so the screen gets a built view;
    // attach then points the view back at the screen.
    DrillScreenTest() : view(GetParam()), screen(view) {
        view.attach(screen);
        screen.form1_load();
        // The window opens with its first control, "出題", focused.
        view.moveFocus(Control::Command1);
        view.runPending();
    }

    // The product is taken in float and cut to int by the cast; factors 3 and -4 give "-12".
    std::string product() const {
        const DrillState& s = screen.state();
        return std::to_string(static_cast<int>(s.firstFactor * static_cast<float>(s.secondFactor)));
    }
    // One above the product, so never right: "-12" gives "-11".
    std::string wrongAnswer() const { return std::to_string(std::stoi(product()) + 1); }

    // A button is activated by a click, or by Enter or Space while it has the focus.
    void activate(Control button) {
        // Reactions to the focus move are drained before the click handler runs, and those the
        // handler causes are drained after it.
        view.moveFocus(button);
        view.runPending();
        if (button == Control::Command1) screen.command1_click();
        if (button == Control::Command2) screen.command2_click();
        view.runPending();
    }
    void type(const std::string& text) {
        ASSERT_EQ(view.focus, Control::Text1) << "typing needs the focus in the box";
        // Each character goes through the screen's keypress handler; the text itself lands in the
        // view. A failed ASSERT here leaves only this helper, not the test.
        for (const char c : text) screen.text1_keypress(static_cast<std::int16_t>(c));
        view.boxText += text;
    }
    void pressEnter() {
        ASSERT_TRUE(view.focus.has_value());
        // In the box, Enter goes to the screen as enterKey; on a button it activates that button,
        // as Space would.
        if (*view.focus == Control::Text1) {
            screen.text1_keypress(enterKey);
            view.runPending();
        } else {
            activate(*view.focus);
        }
    }
    void focusBox() {
        view.moveFocus(Control::Text1);
        view.runPending();
    }

    Seen seen() const {
        // The row counts as shown only when all five controls are; comparing it with "any of them"
        // catches a row shown in part.
        const bool row = view.isVisible(Control::Label2) && view.isVisible(Control::Label3) &&
                         view.isVisible(Control::Label4) && view.isVisible(Control::Label5) &&
                         view.isVisible(Control::Text1);
        const bool anyOfRow = view.isVisible(Control::Label2) || view.isVisible(Control::Label3) ||
                              view.isVisible(Control::Label4) || view.isVisible(Control::Label5) ||
                              view.isVisible(Control::Text1);
        EXPECT_EQ(row, anyOfRow) << "the problem row shows as a whole";
        // With no focus at all, Seen reports Label5, which no test expects, so a lost focus shows
        // as a mismatch.
        return {view.isVisible(Control::Command1),
                view.isVisible(Control::Command2),
                row,
                view.caption(Control::Label4),
                view.boxText,
                view.focus.value_or(Control::Label5)};
    }

    RecordingView view;
    DrillScreen screen;
};

INSTANTIATE_TEST_SUITE_P(FocusDeliveries, DrillScreenTest,
                         ::testing::Values(FocusDelivery::AtOnce, FocusDelivery::Queued),
                         [](const auto& info) {
                             return info.param == FocusDelivery::AtOnce ? "AtOnce" : "Queued";
                         });

TEST_P(DrillScreenTest, LoadLeavesOnlyPoseVisibleWithTheZerothCaptionReady) {
    EXPECT_EQ(screen.screenState(), ScreenState::Ready);
    EXPECT_EQ(seen(), (Seen{true, false, false, "", "", Control::Command1}));
    EXPECT_EQ(view.caption(Control::Label2), "第0問");
    // Load never sets the row's visibility; the row is hidden only because isVisible treats a
    // never-set control as hidden.
    EXPECT_EQ(view.log, (std::vector<std::string>{"setCaption Label2 第0問", "setText Text1 ",
                                                  "setCaption Label4 ", "setVisible Command1 1",
                                                  "setVisible Command2 0"}));
}

TEST_P(DrillScreenTest, PoseRunsItsStepsInOrder) {
    // Load's calls are dropped so only the pose's own steps are compared.
    view.log.clear();
    activate(Control::Command1);
    const std::string text = screen.state().problemText;
    // Order matters: captions are set before the row is shown, and Text1 is focused only once
    // visible, which setFocus checks. The last setText comes after runPending under queued
    // delivery.
    EXPECT_EQ(view.log,
              (std::vector<std::string>{
                  "setCaption Label2 第1問", "setText Text1 ", "setCaption Label4 ",
                  "setCaption Label3 " + text, "setVisible Command1 0", "setVisible Command2 1",
                  "setVisible Label2 1", "setVisible Label3 1", "setVisible Label4 1",
                  "setVisible Label5 1", "setVisible Text1 1", "setFocus Text1",
                  // the box's own reaction to gaining the focus
                  "setText Text1 "}));
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "", "", Control::Text1}));
    EXPECT_EQ(view.caption(Control::Label3), text);
}

TEST_P(DrillScreenTest, RightAnswerSolvesAndKeepsAnswerAndProblemInView) {
    activate(Control::Command1);
    const std::string problem = view.caption(Control::Label3);
    type(product());
    // The first Enter checks the value and moves the focus to 判定; the second, on 判定, judges.
    pressEnter();
    EXPECT_EQ(view.focus, Control::Command2) << "Enter only hands the answer to 判定";
    EXPECT_EQ(view.caption(Control::Label4), "");
    pressEnter();
    EXPECT_EQ(screen.screenState(), ScreenState::Solved);
    // A right answer keeps the answer in the box and hands the focus to 出題 for the next pose.
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::Command1}));
    EXPECT_EQ(view.caption(Control::Label3), problem);
    EXPECT_EQ(view.caption(Control::Label2), "第1問");
}

TEST_P(DrillScreenTest, WrongAnswerEmptiesTheBoxAndKeepsTheSameProblem) {
    activate(Control::Command1);
    const std::string problem = view.caption(Control::Label3);
    type(wrongAnswer());
    pressEnter();
    // A wrong answer empties the box and returns the focus to it; the problem and its number stay.
    pressEnter();
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "×", "", Control::Text1}));
    EXPECT_EQ(view.caption(Control::Label3), problem);
    EXPECT_EQ(view.caption(Control::Label2), "第1問");

    type(product());
    // The retry is judged by activating 判定 directly rather than by Enter.
    activate(Control::Command2);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::Command1}));
    EXPECT_EQ(view.caption(Control::Label2), "第1問");
}

TEST_P(DrillScreenTest, JudgingAnEmptyBoxAsksAgain) {
    activate(Control::Command1);
    // 判定 on an empty box marks "？" and puts the focus back in the box.
    activate(Control::Command2);
    EXPECT_EQ(screen.screenState(), ScreenState::Open);
    EXPECT_EQ(seen(), (Seen{false, true, true, "？", "", Control::Text1}));
    EXPECT_EQ(view.caption(Control::Label2), "第1問");
}

TEST_P(DrillScreenTest, EnterInAnEmptyBoxDoesNothing) {
    activate(Control::Command1);
    activate(Control::Command2);  // leaves "？"
    view.log.clear();
    pressEnter();
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(seen(), (Seen{false, true, true, "？", "", Control::Text1}));
}

struct EnterCase {
    const char* typed;
    Control focusAfterEnter;
    const char* boxAfterEnter;
};

TEST_P(DrillScreenTest, EnterMovesOnOnlyWithValuesUpTo999) {
    // Values above 999, including fractions like 999.5 and the full-width "１０００", are refused, and
    // so is "1e999". Negatives of any size and non-numeric text pass Enter and are left for 判定 to
    // mark.
    const std::vector<EnterCase> cases = {
        {"-12", Control::Command2, "-12"},     {"999", Control::Command2, "999"},
        {"1000", Control::Text1, ""},          {"999.5", Control::Text1, ""},
        {"-5000", Control::Command2, "-5000"}, {"abc", Control::Command2, "abc"},
        {"1e999", Control::Text1, ""},         {"１０００", Control::Text1, ""},
    };
    activate(Control::Command1);
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.typed);
        focusBox();
        // boxText is set directly, skipping the keypress handler, so only Enter's check decides.
        // Each case starts in the box whether the one before left the focus there or on 判定.
        view.boxText = c.typed;
        pressEnter();
        EXPECT_EQ(view.focus, c.focusAfterEnter);
        EXPECT_EQ(view.boxText, c.boxAfterEnter);
        EXPECT_EQ(view.caption(Control::Label4), "") << "Enter never judges";
        EXPECT_EQ(screen.screenState(), ScreenState::Open);
    }
}

TEST_P(DrillScreenTest, NegativeValuesHaveNoLimitAndJudgeWrong) {
    activate(Control::Command1);
    type("-5000");
    // Negatives pass Enter whatever their size; 判定 then marks this one wrong.
    pressEnter();
    ASSERT_EQ(view.focus, Control::Command2);
    pressEnter();
    EXPECT_EQ(seen(), (Seen{false, true, true, "×", "", Control::Text1}));
}

TEST_P(DrillScreenTest, ComingBackIntoTheBoxEmptiesIt) {
    activate(Control::Command1);
    type("-1");
    // Leaving keeps the typed text; it is coming back in, through text1_gotfocus, that empties the
    // box.
    view.moveFocus(Control::Command2);  // Tab to 判定
    view.runPending();
    EXPECT_EQ(view.boxText, "-1");
    focusBox();  // Tab or a click back into the box
    EXPECT_EQ(view.boxText, "");
}

TEST_P(DrillScreenTest, ALargeValueCannotLeaveTheBoxByTab) {
    activate(Control::Command1);
    type("1000");
    // Tab out with 1000 is refused: the lost-focus reaction puts the focus back in the box and
    // empties it, after runPending under queued delivery.
    view.moveFocus(Control::Command2);
    view.runPending();
    EXPECT_EQ(view.focus, Control::Text1);
    EXPECT_EQ(view.boxText, "");
}

TEST_P(DrillScreenTest, EnterAfterTheRightAnswerLeavesEverythingAsItIs) {
    activate(Control::Command1);
    type(product());
    activate(Control::Command2);
    focusBox();  // clicking into the box empties it
    type("42");
    view.log.clear();
    // Once solved, Enter in the box accepts 42 but 判定 is hidden, so no view call is made and the
    // box keeps 42.
    pressEnter();
    EXPECT_TRUE(view.log.empty()) << "判定 is hidden; the focus has nowhere to go";
    EXPECT_EQ(screen.screenState(), ScreenState::Solved);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", "42", Control::Text1}));
}

TEST_P(DrillScreenTest, EveryPoseCountsAndRetriesKeepTheNumber) {
    for (int n = 1; n <= 5; ++n) {
        if (n == 1) {
            activate(Control::Command1);
        } else {
            // From the second pose on, Enter poses, since a right answer leaves the focus on 出題.
            pressEnter();  // 出題 has the focus after a right answer
        }
        EXPECT_EQ(view.caption(Control::Label2), problemCaption(n));
        EXPECT_EQ(seen(), (Seen{false, true, true, "", "", Control::Text1}));
        // Each problem is judged empty, then wrong, then right; the number moves only on a new
        // pose.
        activate(Control::Command2);  // empty
        type(wrongAnswer());
        pressEnter();
        pressEnter();
        EXPECT_EQ(view.caption(Control::Label2), problemCaption(n));
        type(product());
        pressEnter();
        pressEnter();
        EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::Command1}));
    }
}

TEST_P(DrillScreenTest, LongRunHoldsTheCounterAtItsTopAndKeepsNothingMore) {
    // By n % 3, problems are judged empty, wrong then right, or right at once. 40000 poses run
    // past the counter's top, where the number holds at 32767.
    for (int n = 1; n <= 40000; ++n) {
        pressEnter();  // 出題
        if (n % 3 == 0) {
            activate(Control::Command2);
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
            EXPECT_EQ(view.caption(Control::Label2), "第10000問");
            // Clearing the log here drops the calls made by the first part of the run.
            view.log.clear();
        }
    }
    EXPECT_EQ(view.caption(Control::Label2), "第32767問");
    EXPECT_EQ(screen.state().problemNumber, 32767);
    EXPECT_EQ(seen(), (Seen{true, false, true, "○", product(), Control::Command1}));
    // Repeated poses overwrite rather than pile up: three captions, seven visibilities, and a
    // problem text whose capacity stays within 64.
    EXPECT_EQ(view.captions.size(), 3u);
    EXPECT_EQ(view.visibility.size(), 7u);
    EXPECT_LE(screen.state().problemText.capacity(), 64u);
}

}  // namespace
}  // namespace drill
