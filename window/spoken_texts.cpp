/*
 * Turns a caption the screen flow sets into words for a screen reader: a pose is read with its
 * number, and a verdict mark is named and explained.
 */
#include "window/spoken_texts.h"

namespace drill {

namespace {

struct SpokenMark {
    std::string_view mark;
    std::string_view name;
    std::string_view announcement;
};

constexpr SpokenMark spokenMarks[] = {
    {"○", "正解", "正解"},
    {"×", "不正解", "不正解。もう一度、答えを入力してください"},
    {"？", "答えが入っていません", "答えが入っていません。答えを入力してください"},
};

}  // namespace

CaptionSpeech speechFor(Control label, std::string_view caption, std::string_view numberCaption) {
    if (label == Control::Label3)
        return {std::nullopt, std::string(numberCaption) + ' ' + std::string(caption)};
    if (label != Control::Label4) return {};
    for (const SpokenMark& m : spokenMarks) {
        if (m.mark == caption) return {std::string(m.name), std::string(m.announcement)};
    }
    // Any other Label4 caption is named as it stands and is not announced.
    return {std::string(caption), std::nullopt};
}

}  // namespace drill
