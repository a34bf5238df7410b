#pragma once

#include <string_view>

#include "drill/drill_state.h"

namespace drill {

// The largest value that may leave the answer box.
inline constexpr double answerLimit = 999.0;

enum class Verdict { NoAnswer, Correct, Wrong };

// The number at the start of the typed text; a text that does not begin with one reads as 0.
// Blanks anywhere are ignored, only "." separates decimals, and full-width digits and signs
// (as a Japanese input method types them) read like their ASCII forms. Never NaN.
double readAnswerValue(std::string_view text);

Verdict judgeAnswer(const DrillState& state, std::string_view text);

bool exceedsAnswerLimit(std::string_view text);

}  // namespace drill
