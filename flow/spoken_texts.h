#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drill {

// What a screen reader is given to say, beside what the screen shows. Japanese speech engines
// read the screen's signs badly: a minus before a digit is silent, "+" is タス, brackets and
// "＝" are spoken or dropped depending on the punctuation setting, 「。」 and 「、」 are read マル
// and テン, and some engines read no kanji at all. So everything only heard is kana, ASCII
// digits and words for signs, with plain spaces between the words.

// The answer box's name: short, since each pose says the problem already.
inline constexpr std::string_view answerBoxName = "こたえ";

// A problem as heard, such as "マイナス8 かける プラス1" for (-8)×(+1)＝; a zero has no sign.
std::string spokenProblem(float firstFactor, std::int16_t secondFactor);

// What a pose says: the number and the problem, such as "だい2もん プラス3 かける マイナス4".
std::string poseAnnouncement(int problemNumber, float firstFactor, std::int16_t secondFactor);

// What a screen reader hears of a mark: its name, and what is announced as it appears.
struct MarkWords {
    std::string name;
    std::optional<std::string> announcement;
};

// Marks are named in words: "×" read aloud would sound like the problem's multiplication
// sign, and a mark alone does not say what to do next. An empty mark has an empty name.
MarkWords wordsForMark(std::string_view mark);

}  // namespace drill
