// The browser edition's binding: the screen flow drives the page through DrillView, and the
// page forwards its events to the flow. The page holds no drill decisions. The page's side of
// this contract is declared in page/drill.d.mts.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>

#include "flow/drill_screen.h"

namespace drill {
namespace {

using emscripten::val;

// DrillView on the page: each operation calls the page's view object (drill-page.js), which
// finds the control by its name.
class PageView : public DrillView {
public:
    explicit PageView(val page) : page_(std::move(page)) {}

    void setCaption(Control label, std::string_view caption) override {
        page_.call<void>("setCaption", name(label), std::string(caption));
    }
    void setText(Control box, std::string_view text) override {
        page_.call<void>("setText", name(box), std::string(text));
    }
    std::string getText(Control box) const override {
        return page_.call<std::string>("getText", name(box));
    }
    void setVisible(Control control, bool visible) override {
        page_.call<void>("setVisible", name(control), visible);
    }
    void setFocus(Control control) override { page_.call<void>("setFocus", name(control)); }
    void nameMark(std::string_view words) override {
        page_.call<void>("nameMark", std::string(words));
    }
    void announce(std::string_view words) override {
        page_.call<void>("announce", std::string(words));
    }

private:
    static std::string name(Control c) { return controlName(c); }

    val page_;
};

// The flow with its view, as the page sees it.
class DrillPage {
public:
    explicit DrillPage(val page) : view_(std::move(page)), screen_(view_) {}

    void windowLoaded() { screen_.windowLoaded(); }
    void poseClicked() { screen_.poseClicked(); }
    void judgeClicked() { screen_.judgeClicked(); }
    void answerBoxFocused() { screen_.answerBoxFocused(); }
    void answerBoxLeft() { screen_.answerBoxLeft(); }
    void enterPressedInAnswerBox() { screen_.enterPressedInAnswerBox(); }

private:
    PageView view_;
    DrillScreen screen_;
};

}  // namespace
}  // namespace drill

EMSCRIPTEN_BINDINGS(seifu_drill) {
    using drill::DrillPage;
    emscripten::class_<DrillPage>("DrillPage")
        .constructor<emscripten::val>()
        .function("windowLoaded", &DrillPage::windowLoaded)
        .function("poseClicked", &DrillPage::poseClicked)
        .function("judgeClicked", &DrillPage::judgeClicked)
        .function("answerBoxFocused", &DrillPage::answerBoxFocused)
        .function("answerBoxLeft", &DrillPage::answerBoxLeft)
        .function("enterPressedInAnswerBox", &DrillPage::enterPressedInAnswerBox);
}
