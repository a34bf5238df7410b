#include "flow/spoken_texts.h"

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

MarkWords wordsForMark(std::string_view mark) {
    for (const SpokenMark& m : spokenMarks) {
        if (m.mark == mark) return {std::string(m.name), std::string(m.announcement)};
    }
    return {std::string(mark), std::nullopt};
}

std::string poseAnnouncement(std::string_view numberCaption, std::string_view problem) {
    return std::string(numberCaption) + ' ' + std::string(problem);
}

}  // namespace drill
