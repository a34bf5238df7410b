#pragma once

#include <string>
#include <string_view>

namespace drill {

// What a screen reader says for each mark: "×" read aloud would sound like the problem's
// multiplication sign, and a mark alone does not say what to do next.
struct SpokenMark {
    std::string_view mark;
    std::string_view name;          // the mark's own accessible name
    std::string_view announcement;  // said once when the mark appears
};

// The words for a mark that the screen flow shows, or null for an empty mark.
const SpokenMark* spokenMark(std::string_view mark);

// Said when a problem is posed, such as "第2問 (+3)×(-4)＝".
std::string poseAnnouncement(std::string_view numberCaption, std::string_view problem);

}  // namespace drill
