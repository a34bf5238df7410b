/*
 * Builds the kana word strings a screen reader is given for problems, pose announcements and
 * verdict marks. spokenProblem joins two spokenFactor results; poseAnnouncement puts the problem
 * number in front of that; wordsForMark looks a mark up in a fixed three-row table.
 */
#include "flow/spoken_texts.h"

#include <cmath>

namespace drill {

namespace {

struct SpokenMark {
    std::string_view mark;
    std::string_view name;
    std::string_view announcement;
};

constexpr SpokenMark spokenMarks[] = {
    {"○", "せいかい", "せいかい"},
    {"×", "ふせいかい", "ふせいかい もう いちど こたえを にゅうりょく してください"},
    {"？", "こたえが はいっていません",
     "こたえが はいっていません こたえを にゅうりょく してください"},
};

std::string spokenFactor(double factor) {
    // The digits come from the magnitude truncated toward zero, and the sign word from the
    // factor's own sign: -8.0 gives マイナス8, and 0 gives 0.
    const std::string digits = std::to_string(static_cast<long long>(std::fabs(factor)));
    if (factor > 0) return "プラス" + digits;
    if (factor < 0) return "マイナス" + digits;
    return digits;
}

}  // namespace

std::string spokenProblem(float firstFactor, std::int16_t secondFactor) {
    return spokenFactor(firstFactor) + " かける " + spokenFactor(secondFactor);
}

std::string poseAnnouncement(int problemNumber, float firstFactor, std::int16_t secondFactor) {
    return "だい" + std::to_string(problemNumber) + "もん " +
           spokenProblem(firstFactor, secondFactor);
}

MarkWords wordsForMark(std::string_view mark) {
    for (const SpokenMark& m : spokenMarks) {
        // A match copies both strings out, so the result does not refer to the table.
        if (m.mark == mark) return {std::string(m.name), std::string(m.announcement)};
    }
    // An unknown mark is its own name and has no announcement; "" therefore gives an empty name.
    return {std::string(mark), std::nullopt};
}

}  // namespace drill
