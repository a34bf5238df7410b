// The browser edition's binding: the screen flow drives the page through DrillView, and the
// page forwards its events to the flow. The page holds no drill decisions.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>

#include "window/drill_screen.h"
#include "window/spoken_texts.h"

namespace drill {
namespace {

using emscripten::val;

// DrillView on the page: each operation calls the page's view object (drill-page.js) with the
// control's name.
class PageView : public DrillView {
public:
    explicit PageView(val page) : page_(std::move(page)) {}

    void setCaption(Control label, std::string_view caption) override {
        page_.call<void>("setCaption", std::string(controlName(label)), std::string(caption));
        const CaptionSpeech speech =
            speechFor(label, caption, page_.call<std::string>("getCaption", std::string("Label2")));
        if (speech.markName) page_.call<void>("nameMark", *speech.markName);
        if (speech.announcement) page_.call<void>("announce", *speech.announcement);
    }
    void setText(Control box, std::string_view text) override {
        page_.call<void>("setText", std::string(controlName(box)), std::string(text));
    }
    std::string getText(Control box) const override {
        return page_.call<std::string>("getText", std::string(controlName(box)));
    }
    void setVisible(Control control, bool visible) override {
        page_.call<void>("setVisible", std::string(controlName(control)), visible);
    }
    void setFocus(Control control) override {
        page_.call<void>("setFocus", std::string(controlName(control)));
    }

private:
    val page_;
};

// The flow with its view, as the page sees it.
class DrillPage {
public:
    explicit DrillPage(val page) : view_(std::move(page)), screen_(view_) {}

    void form1_load() { screen_.form1_load(); }
    void command1_click() { screen_.command1_click(); }
    void command2_click() { screen_.command2_click(); }
    void text1_gotfocus() { screen_.text1_gotfocus(); }
    void text1_lostfocus() { screen_.text1_lostfocus(); }
    void text1_keypress(int code) { screen_.text1_keypress(static_cast<std::int16_t>(code)); }

private:
    PageView view_;
    DrillScreen screen_;
};

}  // namespace
}  // namespace drill

EMSCRIPTEN_BINDINGS(seifu_drill) {
    emscripten::class_<drill::DrillPage>("DrillPage")
        .constructor<emscripten::val>()
        .function("form1_load", &drill::DrillPage::form1_load)
        .function("command1_click", &drill::DrillPage::command1_click)
        .function("command2_click", &drill::DrillPage::command2_click)
        .function("text1_gotfocus", &drill::DrillPage::text1_gotfocus)
        .function("text1_lostfocus", &drill::DrillPage::text1_lostfocus)
        .function("text1_keypress", &drill::DrillPage::text1_keypress);
}
