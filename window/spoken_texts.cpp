#include "window/spoken_texts.h"

namespace drill {

const SpokenMark* spokenMark(std::string_view mark) {
    static constexpr SpokenMark marks[] = {
        {"○", "正解", "正解"},
        {"×", "不正解", "不正解。もう一度、答えを入力してください"},
        {"？", "答えが入っていません", "答えが入っていません。答えを入力してください"},
    };
    for (const SpokenMark& m : marks) {
        if (m.mark == mark) return &m;
    }
    return nullptr;
}

std::string poseAnnouncement(std::string_view numberCaption, std::string_view problem) {
    return std::string(numberCaption) + ' ' + std::string(problem);
}

}  // namespace drill
