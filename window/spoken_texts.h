#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window/drill_screen.h"

namespace drill {

// What a screen reader is to hear when the screen flow sets a label's caption.
struct CaptionSpeech {
    std::optional<std::string> markName;      // the mark label's accessible name, in words
    std::optional<std::string> announcement;  // said once, as the caption appears
};

// A pose ("第2問 (+3)×(-4)＝", read with the number caption on show) and each verdict are
// announced. Marks are named in words: "×" read aloud would sound like the problem's
// multiplication sign, and a mark alone does not say what to do next.
CaptionSpeech speechFor(Control label, std::string_view caption, std::string_view numberCaption);

}  // namespace drill
