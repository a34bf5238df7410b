#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace drill {

// What a screen reader hears of a mark: its name, and what is announced as it appears.
struct MarkWords {
    std::string name;
    std::optional<std::string> announcement;
};

// Marks are named in words: "×" read aloud would sound like the problem's multiplication
// sign, and a mark alone does not say what to do next. An empty mark has an empty name.
MarkWords wordsForMark(std::string_view mark);

// A pose is announced with its number, such as "第2問 (+3)×(-4)＝".
std::string poseAnnouncement(std::string_view numberCaption, std::string_view problem);

}  // namespace drill
