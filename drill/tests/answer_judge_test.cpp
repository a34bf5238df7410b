/*
 * Checks the answer reader, the judge and the limit check against googletest tables of typed texts
 * and their expected results. The PrintTo overloads make a failure name its case by the text. The
 * judge cases build a DrillState that holds only the two factors.
 */
#include "drill/answer_judge.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace drill {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

struct ReadCase {
    std::string text;
    double value;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ReadAnswerValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadAnswerValueTest, ReadsTheNumberAtTheStart) {
    const ReadCase& c = GetParam();
    const double value = readAnswerValue(c.text);
    EXPECT_FALSE(std::isnan(value));
    EXPECT_EQ(value, c.value);
    // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign is checked on its own.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
}

// Blanks are dropped even inside the number, so "- 1 2" reads -12. An exponent mark counts only
// when digits follow it, so "1e+" reads 1. Reading stops at the first character outside the
// grammar, such as a second point, a comma or a carriage return. The last literal is split so that
// "\0" and "2" do not form one octal escape, and its length of 3 keeps the NUL.
INSTANTIATE_TEST_SUITE_P(
    AsciiText, ReadAnswerValueTest,
    ::testing::Values(ReadCase{"-12", -12}, ReadCase{"12", 12}, ReadCase{"+12", 12},
                      ReadCase{" -1 2", -12}, ReadCase{"\t1\n2 ", 12}, ReadCase{"- 1 2", -12},
                      ReadCase{"12abc", 12}, ReadCase{"-12.0", -12}, ReadCase{"-12.5", -12.5},
                      ReadCase{"-1.2e1", -12}, ReadCase{"1.5E2", 150}, ReadCase{"12e-1", 1.2},
                      ReadCase{"1 e 2", 100}, ReadCase{"1e", 1}, ReadCase{"1e+", 1},
                      ReadCase{"1ex", 1}, ReadCase{"1.2.3", 1.2}, ReadCase{".5", 0.5},
                      ReadCase{"5.", 5}, ReadCase{"1,5", 1}, ReadCase{"1'000", 1}, ReadCase{"", 0},
                      ReadCase{" ", 0}, ReadCase{"abc", 0}, ReadCase{"-", 0}, ReadCase{"+", 0},
                      ReadCase{".", 0}, ReadCase{"-.", 0}, ReadCase{"--1", 0}, ReadCase{"e5", 0},
                      ReadCase{"0", 0}, ReadCase{"-0", -0.0}, ReadCase{"007", 7},
                      ReadCase{"1\r2", 1},
                      ReadCase{std::string("1\0"
                                           "2",
                                           3),
                               1}));

// std::strtod alone would take hexadecimal, infinity and NaN forms, so these cases require the
// reader to stop before them.
INSTANTIATE_TEST_SUITE_P(NoOtherSpellings, ReadAnswerValueTest,
                         ::testing::Values(ReadCase{"&H10", 0}, ReadCase{"&O10", 0},
                                           ReadCase{"0x10", 0}, ReadCase{"0b11", 0},
                                           ReadCase{"inf", 0}, ReadCase{"-infinity", 0},
                                           ReadCase{"nan", 0}, ReadCase{"1d2", 1},
                                           ReadCase{"1_000", 1}));

// Overflow gives a signed infinity and underflow a zero that keeps its sign. A long mantissa is
// scaled by its exponent: 0. followed by 400 zeros and a 1 is 1e-401, which times 1e500 is 1e99.
INSTANTIATE_TEST_SUITE_P(OutOfRange, ReadAnswerValueTest,
                         ::testing::Values(ReadCase{"1e999", infinity},
                                           ReadCase{"-1e999", -infinity}, ReadCase{"1e-999", 0},
                                           ReadCase{"-1e-999", -0.0},
                                           ReadCase{"1e99999999999999999999999", infinity},
                                           ReadCase{"0e99999999999999999999999", 0},
                                           ReadCase{"1" + std::string(400, '0'), infinity},
                                           ReadCase{"0." + std::string(400, '0') + "1", 0},
                                           ReadCase{"0." + std::string(400, '0') + "1e500", 1e99},
                                           ReadCase{"1" + std::string(400, '0') + "e-400", 1}));

// Each of the three dash-like characters acts as a minus. A full-width comma ends the number, and
// kanji numerals are not digits. Full-width and ASCII digits may be mixed, so "0０0１" reads 1.
INSTANTIATE_TEST_SUITE_P(
    FullWidthText, ReadAnswerValueTest,
    ::testing::Values(ReadCase{"－１２", -12}, ReadCase{"ー12", -12}, ReadCase{"−12", -12},
                      ReadCase{"＋１２", 12}, ReadCase{"１２．５", 12.5}, ReadCase{"１Ｅ２", 100},
                      ReadCase{"１ｅ２", 100}, ReadCase{"\u3000－\u3000１\u3000２", -12},
                      ReadCase{"１２個", 12}, ReadCase{"１，５", 1}, ReadCase{"一二", 0},
                      ReadCase{"×5", 0}, ReadCase{"0０0１", 1}));

// A cut-off, overlong, surrogate or otherwise invalid UTF-8 sequence ends the reading, and the
// digits before it are kept.
INSTANTIATE_TEST_SUITE_P(
    MalformedUtf8, ReadAnswerValueTest,
    ::testing::Values(ReadCase{"12\xff", 12}, ReadCase{"\xef\xbc", 0},          // cut-off "１"
                      ReadCase{"1\xef\xbc\x92", 12}, ReadCase{"1\xef\xbc", 1},  // cut-off "２"
                      ReadCase{"1\xc0\xb2", 1},                                 // overlong "2"
                      ReadCase{"1\xed\xa0\x80", 1},                             // a surrogate
                      ReadCase{"\x80\x80", 0}, ReadCase{"1\xf8\x88\x80\x80\x80", 1}));

// 32767 nines overflow to infinity, and a minus followed by only zeros keeps its sign as -0.0.
TEST(ReadAnswerValueTest, LongestBoxTextIsRead) {
    EXPECT_EQ(readAnswerValue(std::string(32767, '9')), infinity);
    EXPECT_EQ(readAnswerValue(std::string(32766, ' ') + "7"), 7);
    EXPECT_EQ(readAnswerValue("-" + std::string(32766, '0')), -0.0);
}

TEST(ReadAnswerValueTest, ReadingDoesNotDependOnTheProcessLocale) {
    // The name is copied because a later setlocale call may overwrite the string this one returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool inForce = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                         std::string_view(std::localeconv()->decimal_point) == ",";
    if (!inForce) {
        std::setlocale(LC_ALL, previous.c_str());
        // The desktop build makes the locale itself and names its folder in LOCPATH.
        if (std::getenv("LOCPATH") != nullptr) FAIL() << "de_DE.UTF-8 is not in LOCPATH";
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    }
    const double commaValue = readAnswerValue("1,5");
    const double pointValue = readAnswerValue("1.5");
    const double exponentValue = readAnswerValue("-1.2e1");
    // The values are read under the German comma locale, and the old locale is put back before any
    // expectation is checked.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(commaValue, 1);
    EXPECT_EQ(pointValue, 1.5);
    EXPECT_EQ(exponentValue, -12);
}

DrillState problem(float first, int second) {
    DrillState state;
    state.firstFactor = first;
    state.secondFactor = static_cast<std::int16_t>(second);
    return state;
}

struct JudgeCase {
    float first;
    int second;
    std::string text;
    Verdict verdict;
};

void PrintTo(const JudgeCase& c, std::ostream* out) {
    *out << c.first << "×" << c.second << " \"" << c.text << '"';
}

class JudgeAnswerTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeAnswerTest, ComparesTheReadValueWithTheProduct) {
    const JudgeCase& c = GetParam();
    EXPECT_EQ(judgeAnswer(problem(c.first, c.second), c.text), c.verdict);
}

// The product is -12. A single blank is Wrong rather than NoAnswer because it reads as 0. The
// comparison is exact, so -12.000001 is Wrong.
INSTANTIATE_TEST_SUITE_P(
    ThreeTimesMinusFour, JudgeAnswerTest,
    ::testing::Values(
        JudgeCase{3, -4, "", Verdict::NoAnswer}, JudgeCase{3, -4, "-12", Verdict::Correct},
        JudgeCase{3, -4, "-12.0", Verdict::Correct}, JudgeCase{3, -4, "-12abc", Verdict::Correct},
        JudgeCase{3, -4, " -1 2", Verdict::Correct}, JudgeCase{3, -4, "-1.2e1", Verdict::Correct},
        JudgeCase{3, -4, "－１２", Verdict::Correct}, JudgeCase{3, -4, "12", Verdict::Wrong},
        JudgeCase{3, -4, "-12.5", Verdict::Wrong}, JudgeCase{3, -4, "-12.000001", Verdict::Wrong},
        JudgeCase{3, -4, "abc", Verdict::Wrong}, JudgeCase{3, -4, " ", Verdict::Wrong},
        JudgeCase{3, -4, "-1e999", Verdict::Wrong}));

// With a zero product, any text that reads as 0 is Correct, whatever its sign. That includes
// blanks, letters and the underflowing 1e-999.
INSTANTIATE_TEST_SUITE_P(ZeroFactor, JudgeAnswerTest,
                         ::testing::Values(JudgeCase{0, -7, "0", Verdict::Correct},
                                           JudgeCase{0, -7, "-0", Verdict::Correct},
                                           JudgeCase{0, -7, " ", Verdict::Correct},
                                           JudgeCase{0, -7, "abc", Verdict::Correct},
                                           JudgeCase{0, -7, "1e-999", Verdict::Correct},
                                           JudgeCase{0, -7, "", Verdict::NoAnswer},
                                           JudgeCase{-10, 0, "-0.0", Verdict::Correct},
                                           JudgeCase{0, 0, "7", Verdict::Wrong}));

INSTANTIATE_TEST_SUITE_P(Extremes, JudgeAnswerTest,
                         ::testing::Values(JudgeCase{-10, -10, "100", Verdict::Correct},
                                           JudgeCase{-10, 9, "-90", Verdict::Correct},
                                           JudgeCase{9, 9, "81", Verdict::Correct},
                                           JudgeCase{9, 9, "1e999", Verdict::Wrong}));

// Covers all 400 factor pairs; ASSERT_EQ stops at the first pair that fails.
TEST(JudgeAnswerTest, EmptyTextIsNoAnswerForEveryProblem) {
    for (int first = -10; first <= 9; ++first) {
        for (int second = -10; second <= 9; ++second) {
            ASSERT_EQ(judgeAnswer(problem(static_cast<float>(first), second), ""),
                      Verdict::NoAnswer);
        }
    }
}

TEST(JudgeAnswerTest, JudgingChangesNothing) {
    DrillState state = problem(3, -4);
    state.problemNumber = 5;
    state.problemText = "(+3)×(-4)＝";
    const DrillState& view = state;
    judgeAnswer(view, "-12");
    judgeAnswer(view, "12");
    EXPECT_EQ(state.problemNumber, 5);
    EXPECT_EQ(state.rangeBound, 10);
    EXPECT_EQ(state.firstFactor, 3.0F);
    EXPECT_EQ(state.secondFactor, -4);
    EXPECT_EQ(state.problemText, "(+3)×(-4)＝");
}

struct LimitCase {
    std::string text;
    bool exceeds;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class AnswerLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AnswerLimitTest, OnlyValuesAbove999AreHeldBack) {
    EXPECT_EQ(exceedsAnswerLimit(GetParam().text), GetParam().exceeds);
}

// The limit is strictly above 999 and applies to one side only. 999 and 9.99e2 pass, while
// 999.0000001 is held back. Negative values of any size, and texts that read as 0, pass.
INSTANTIATE_TEST_SUITE_P(Limits, AnswerLimitTest,
                         ::testing::Values(LimitCase{"999", false}, LimitCase{"999.5", true},
                                           LimitCase{"1000", true}, LimitCase{"-5000", false},
                                           LimitCase{"abc", false}, LimitCase{"", false},
                                           LimitCase{"999.0000001", true},
                                           LimitCase{"9.99e2", false}, LimitCase{"1e3", true},
                                           LimitCase{"１０００", true}, LimitCase{"1e999", true},
                                           LimitCase{"-1e999", false}));

}  // namespace
}  // namespace drill
