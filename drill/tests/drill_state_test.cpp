/*
 * Tests poseProblem, startDrill, the caption, the problem text and RandomSource. Most tests feed a
 * fixed list of random numbers and check the factors, counter and text that result. Other tests
 * seed from the clock and check properties over thousands of poses: products within productCap,
 * every factor from -10 to 9 reached, and text made only of allowed characters.
 */
#include "drill/drill_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace drill {
namespace {

// startDrill runs before the bound is set because it resets rangeBound to 10. A fixed sequence
// ignores the clock seed, so the draws come out as listed.
DrillState stateDrawing(std::vector<float> numbers, std::int16_t bound = initialRangeBound) {
    DrillState state;
    state.random = RandomSource::fixedSequence(std::move(numbers));
    state.startDrill();
    state.rangeBound = bound;
    return state;
}

// The factors and text are only checked against their defaults here, since startDrill leaves them
// as they are.
TEST(DrillStateTest, StartsWithNoProblemAndTheTenBound) {
    DrillState state;
    state.problemNumber = 7;
    state.rangeBound = 3;
    state.startDrill();
    EXPECT_EQ(state.problemNumber, 0);
    EXPECT_EQ(state.rangeBound, 10);
    EXPECT_EQ(state.firstFactor, 0.0F);
    EXPECT_EQ(state.secondFactor, 0);
    EXPECT_EQ(state.problemText, "");
    EXPECT_EQ(problemCaption(state.problemNumber), "第0問");
}

TEST(DrillStateTest, CaptionCountsPoses) {
    DrillState state;
    state.startDrill();
    state.poseProblem();
    EXPECT_EQ(problemCaption(state.problemNumber), "第1問");
    for (int i = 1; i < 10; ++i) state.poseProblem();
    EXPECT_EQ(problemCaption(state.problemNumber), "第10問");
}

// Starting at 32766, one pose reaches 32767 and fifty more poses leave it there.
TEST(DrillStateTest, CounterHoldsAtItsLargestValue) {
    DrillState state;
    state.startDrill();
    state.problemNumber = 32766;
    state.poseProblem();
    EXPECT_EQ(problemCaption(state.problemNumber), "第32767問");
    for (int i = 0; i < 50; ++i) state.poseProblem();
    EXPECT_EQ(state.problemNumber, 32767);
    EXPECT_EQ(problemCaption(state.problemNumber), "第32767問");
}

struct DrawCase {
    float r1;
    float r2;
    float first;
    int second;
};

class FixedDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(FixedDrawTest, FirstNumberDecidesFirstFactorAndSecondTheSecond) {
    const DrawCase c = GetParam();
    DrillState state = stateDrawing({c.r1, c.r2});
    state.poseProblem();
    EXPECT_EQ(state.firstFactor, c.first);
    EXPECT_EQ(state.secondFactor, c.second);
}

// With bound 10, each factor is floor(r × 20) - 10. So 0.55 gives 11 - 10 = 1, 0.9999 gives
// floor(19.998) - 10 = 9, and 0.0 gives -10.
INSTANTIATE_TEST_SUITE_P(Draws, FixedDrawTest,
                         ::testing::Values(DrawCase{0.0F, 0.55F, -10.0F, 1},
                                           DrawCase{0.55F, 0.0F, 1.0F, -10},
                                           DrawCase{0.5F, 0.5F, 0.0F, 0},
                                           DrawCase{0.675F, 0.3F, 3.0F, -4},
                                           DrawCase{0.9999F, 0.96F, 9.0F, 9},
                                           // 0.65F × 20 lies just below 13.
                                           DrawCase{0.65F, 0.95F, 2.0F, 8},
                                           // 0.04999 × 10 × 2 lies just below 1.
                                           DrawCase{0.04999F, 0.05F, -10.0F, -9}));

// 0.1 gives floor(2) - 10 = -8 and 0.15 gives -7, so the numbers are taken in pairs, in order.
TEST(DrillStateTest, EachPoseTakesExactlyTwoNumbers) {
    // Three poses walk through six numbers in order.
    DrillState state = stateDrawing({0.0F, 0.05F, 0.1F, 0.15F, 0.2F, 0.25F});
    const std::vector<std::pair<float, int>> expected = {{-10, -9}, {-8, -7}, {-6, -5}};
    for (const auto& [first, second] : expected) {
        state.poseProblem();
        EXPECT_EQ(state.firstFactor, first);
        EXPECT_EQ(state.secondFactor, second);
    }
}

// Four attempts use all eight numbers, yet problemNumber is 1 because the count advances once per
// pose.
TEST(DrillStateTest, DrawsAgainWhileTheProductPassesTheCap) {
    // With a bound of 100: (-100)×(-100) and 99×(-100) are too large; 15×(-14) is 210, too
    // large; 14×(-14) = -196 stands.
    DrillState state =
        stateDrawing({0.0F, 0.0F, 0.995F, 0.0F, 0.5775F, 0.43F, 0.5725F, 0.43F}, 100);
    state.poseProblem();
    EXPECT_EQ(state.firstFactor, 14.0F);
    EXPECT_EQ(state.secondFactor, -14);
    EXPECT_EQ(state.problemText, "(+14)×(-14)＝");
    EXPECT_EQ(state.problemNumber, 1);
}

// With factors from -1000 to 999, most draws exceed the cap, so the redraw loop is exercised on
// clock-seeded numbers.
TEST(DrillStateTest, LargerBoundKeepsProductsWithinTheCap) {
    DrillState state;
    state.startDrill();
    state.rangeBound = 1000;
    for (int i = 0; i < 2000; ++i) {
        state.poseProblem();
        ASSERT_LE(std::fabs(state.firstFactor * static_cast<float>(state.secondFactor)),
                  productCap);
    }
}

// Draws differ from run to run, and the floor check confirms that the float firstFactor holds
// whole numbers.
TEST(DrillStateTest, ManyPosesReachEveryFactorFromMinusTenToNineAndNeverTen) {
    DrillState state;
    state.startDrill();
    std::set<int> firsts;
    std::set<int> seconds;
    for (int i = 0; i < 20000; ++i) {
        state.poseProblem();
        ASSERT_EQ(state.firstFactor, std::floor(state.firstFactor));
        firsts.insert(static_cast<int>(state.firstFactor));
        seconds.insert(state.secondFactor);
    }
    std::set<int> all;
    for (int v = -10; v <= 9; ++v) all.insert(v);
    EXPECT_EQ(firsts, all);
    EXPECT_EQ(seconds, all);
}

// × and ＝ take several bytes in UTF-8, so each is erased by its full size before the rest is
// checked byte by byte.
TEST(DrillStateTest, ProblemTextHoldsOnlyDigitsSignsParenthesesAndTheTwoMarks) {
    DrillState state;
    state.startDrill();
    for (int i = 0; i < 2000; ++i) {
        state.poseProblem();
        std::string rest = state.problemText;
        for (const std::string mark : {"×", "＝"}) {
            const auto at = rest.find(mark);
            ASSERT_NE(at, std::string::npos) << state.problemText;
            rest.erase(at, mark.size());
        }
        ASSERT_EQ(rest.find_first_not_of("0123456789()+-"), std::string::npos) << state.problemText;
    }
}

// 0xFFFFFF gives (2^24 - 1) / 2^24, just under 1.
TEST(RandomSourceTest, LargestNumberIsBelowOne) {
    EXPECT_LT(RandomSource::fromBits(0xFFFFFF), 1.0F);
    EXPECT_EQ(RandomSource::fromBits(0), 0.0F);
    // Only 24 bits count: higher bits cannot push a number to 1.
    EXPECT_LT(RandomSource::fromBits(0xFFFFFFFF), 1.0F);
}

TEST(RandomSourceTest, SeededSourceStaysInTheHalfOpenUnitInterval) {
    RandomSource source;
    source.seedFromClock();
    for (int i = 0; i < 100000; ++i) {
        const float r = source.next();
        ASSERT_GE(r, 0.0F);
        ASSERT_LT(r, 1.0F);
    }
}

struct TextCase {
    float first;
    int second;
    const char* text;
};

class ProblemTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProblemTextTest, NonZeroFactorsAreSignedInParenthesesAndZeroIsBare) {
    const TextCase c = GetParam();
    EXPECT_EQ(problemTextFor(c.first, static_cast<std::int16_t>(c.second)), c.text);
}

// -199 lies outside the drawn range and shows that every digit is still written.
INSTANTIATE_TEST_SUITE_P(Texts, ProblemTextTest,
                         ::testing::Values(TextCase{3, -4, "(+3)×(-4)＝"},
                                           TextCase{-10, 9, "(-10)×(+9)＝"},
                                           TextCase{0, -7, "0×(-7)＝"}, TextCase{5, 0, "(+5)×0＝"},
                                           TextCase{0, 0, "0×0＝"}, TextCase{0, 7, "0×(+7)＝"},
                                           TextCase{-3, 0, "(-3)×0＝"},
                                           TextCase{-199, 1, "(-199)×(+1)＝"}));

TEST(DrillStateTest, PosedTextMatchesTheDrawnFactors) {
    DrillState state = stateDrawing({0.675F, 0.3F});
    state.poseProblem();
    EXPECT_EQ(state.problemText, "(+3)×(-4)＝");
}

}  // namespace
}  // namespace drill
