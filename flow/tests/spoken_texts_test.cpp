#include "flow/spoken_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drill {
namespace {

struct ProblemCase {
    float first;
    std::int16_t second;
    const char* shown;  // as the problem label shows it, for the reader of a failure
    const char* spoken;
};

TEST(SpokenTextsTest, ProblemsAreSpokenWithSignsAsWords) {
    const ProblemCase cases[] = {
        {-8, 1, "(-8)×(+1)＝", "マイナス8 かける プラス1"},
        {3, -4, "(+3)×(-4)＝", "プラス3 かける マイナス4"},
        {-10, -10, "(-10)×(-10)＝", "マイナス10 かける マイナス10"},
        {9, 9, "(+9)×(+9)＝", "プラス9 かける プラス9"},
        {0, -7, "0×(-7)＝", "0 かける マイナス7"},
        {5, 0, "(+5)×0＝", "プラス5 かける 0"},
        {0, 0, "0×0＝", "0 かける 0"},
        {-1, 10, "(-1)×(+10)＝", "マイナス1 かける プラス10"},
    };
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(spokenProblem(c.first, c.second), c.spoken) << c.shown;
    }
}

TEST(SpokenTextsTest, APoseSaysItsNumberThenItsProblem) {
    EXPECT_EQ(poseAnnouncement(1, -8, 1), "だい1もん マイナス8 かける プラス1");
    EXPECT_EQ(poseAnnouncement(32767, 0, 0), "だい32767もん 0 かける 0");
}

// Code points of the UTF-8 text, or nothing where it is not well formed.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            if (i + k >= text.size()) return {};
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// Kana, ASCII digits and plain spaces: what every Japanese engine reads the same way at every
// punctuation level. Kanji (which some engines cannot read), brackets, "＝", "。" and "、"
// (read マル and テン) have no place in it.
bool readsTheSameEverywhere(std::string_view text) {
    const std::vector<char32_t> points = codePoints(text);
    if (points.empty()) return false;
    for (const char32_t c : points) {
        const bool kana = (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
                          c == 0x30FC;  // the long-vowel mark, as in チーム
        if (!kana && !(c >= '0' && c <= '9') && c != ' ') return false;
    }
    return true;
}

TEST(SpokenTextsTest, EverythingSaidIsKanaDigitsAndSpaces) {
    std::vector<std::string> said = {std::string(answerBoxName)};
    for (const char* mark : {"○", "×", "？"}) {
        const MarkWords words = wordsForMark(mark);
        said.push_back(words.name);
        ASSERT_TRUE(words.announcement.has_value()) << mark;
        said.push_back(*words.announcement);
    }
    for (int first = -10; first <= 9; ++first) {
        for (int second = -10; second <= 9; ++second) {
            said.push_back(
                poseAnnouncement(1, static_cast<float>(first), static_cast<std::int16_t>(second)));
        }
    }
    said.push_back(poseAnnouncement(32767, -10, -10));
    for (const std::string& text : said) EXPECT_TRUE(readsTheSameEverywhere(text)) << text;
}

TEST(SpokenTextsTest, EachVerdictHasWordsOfItsOwn) {
    const MarkWords right = wordsForMark("○");
    const MarkWords wrong = wordsForMark("×");
    const MarkWords empty = wordsForMark("？");
    EXPECT_NE(right.name, wrong.name);
    EXPECT_NE(right.name, empty.name);
    EXPECT_NE(wrong.name, empty.name);
    const MarkWords none = wordsForMark("");
    EXPECT_EQ(none.name, "");
    EXPECT_FALSE(none.announcement.has_value());
}

}  // namespace
}  // namespace drill
