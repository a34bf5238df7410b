// The browser edition's binding: the screen flow drives the page through DrillView, and the
// page forwards its events to the flow. The page holds no drill decisions. The page's side of
// this contract is declared in page/drill.d.ts.
//
// Plain imported and exported functions rather than embind: the page starts measurably sooner
// on a slow device with the smaller glue, and a handful of string calls needs nothing more.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>

#include "flow/drill_screen.h"

// The page's view, given as createDrillModule({drillView}); each call names the control.
// (JavaScript inside, which clang-format would take for C++.)
// clang-format off
EM_JS(void, viewSetCaption, (const char* control, const char* caption), {
    Module['drillView']['setCaption'](UTF8ToString(control), UTF8ToString(caption));
});
EM_JS(void, viewSetText, (const char* control, const char* text), {
    Module['drillView']['setText'](UTF8ToString(control), UTF8ToString(text));
});
// Copies the box's text, cut to fit, into the buffer; returns the bytes the whole text needs.
EM_JS(int, viewGetText, (const char* control, char* buffer, int size), {
    var text = Module['drillView']['getText'](UTF8ToString(control));
    stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text) + 1;
});
EM_JS(void, viewSetVisible, (const char* control, bool visible), {
    Module['drillView']['setVisible'](UTF8ToString(control), !!visible);
});
EM_JS(void, viewSetFocus, (const char* control), {
    Module['drillView']['setFocus'](UTF8ToString(control));
});
EM_JS(void, viewSetSpokenName, (const char* control, const char* words), {
    Module['drillView']['setSpokenName'](UTF8ToString(control), UTF8ToString(words));
});
EM_JS(void, viewAnnounce, (const char* words), {
    Module['drillView']['announce'](UTF8ToString(words));
});
// clang-format on

namespace drill {
namespace {

class PageView : public DrillView {
public:
    void setCaption(Control label, std::string_view caption) override {
        viewSetCaption(controlName(label), std::string(caption).c_str());
    }
    void setText(Control box, std::string_view text) override {
        viewSetText(controlName(box), std::string(text).c_str());
    }
    std::string getText(Control box) const override {
        std::string text(64, '\0');
        int needed = viewGetText(controlName(box), text.data(), static_cast<int>(text.size()));
        if (needed > static_cast<int>(text.size())) {
            text.resize(static_cast<std::size_t>(needed));
            needed = viewGetText(controlName(box), text.data(), needed);
        }
        text.resize(static_cast<std::size_t>(needed - 1));
        return text;
    }
    void setVisible(Control control, bool visible) override {
        viewSetVisible(controlName(control), visible);
    }
    void setFocus(Control control) override { viewSetFocus(controlName(control)); }
    void setSpokenName(Control control, std::string_view words) override {
        viewSetSpokenName(controlName(control), std::string(words).c_str());
    }
    void announce(std::string_view words) override { viewAnnounce(std::string(words).c_str()); }
};

// One page, one drill.
PageView pageView;
DrillScreen screen(pageView);

}  // namespace
}  // namespace drill

// The flow's reactions, as the page reports them (module._poseClicked() and so on), and the
// version the drill was built as.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* drillVersion() {
    return SEIFU_VERSION;
}
EMSCRIPTEN_KEEPALIVE void windowLoaded() {
    drill::screen.windowLoaded();
}
EMSCRIPTEN_KEEPALIVE void poseClicked() {
    drill::screen.poseClicked();
}
EMSCRIPTEN_KEEPALIVE void judgeClicked() {
    drill::screen.judgeClicked();
}
EMSCRIPTEN_KEEPALIVE void answerBoxFocused() {
    drill::screen.answerBoxFocused();
}
EMSCRIPTEN_KEEPALIVE void answerBoxLeft() {
    drill::screen.answerBoxLeft();
}
EMSCRIPTEN_KEEPALIVE void enterPressedInAnswerBox() {
    drill::screen.enterPressedInAnswerBox();
}
}
