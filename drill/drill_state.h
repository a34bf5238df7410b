#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace drill {

// No posed problem has a product whose magnitude is greater than this.
inline constexpr float productCap = 200.0F;
inline constexpr std::int16_t initialRangeBound = 10;
// The problem counter is 16-bit; it holds here instead of wrapping to a negative number.
inline constexpr std::int16_t lastProblemNumber = INT16_MAX;

// Single-precision numbers uniform over [0, 1).
class RandomSource {
public:
    RandomSource() = default;

    // A source that gives these numbers in turn, over and over, and ignores seeding.
    // Tests use it to decide exactly what is drawn.
    static RandomSource fixedSequence(std::vector<float> numbers);

    // Whole numbers of at most 24 bits over 2^24 are exact in a float, so 1.0 cannot occur.
    static float fromBits(std::uint32_t bits24);

    void seedFromClock();
    float next();

private:
    std::mt19937 engine_;
    std::vector<float> fixed_;
    std::size_t nextFixed_ = 0;
};

// What one run of the drill knows: the count of problems and the problem now open.
struct DrillState {
    std::int16_t problemNumber = 0;
    std::int16_t rangeBound = initialRangeBound;
    float firstFactor = 0.0F;
    std::int16_t secondFactor = 0;
    std::string problemText;

    RandomSource random;

    // Seeds the random source and starts the count; the open problem is left as it is.
    void startDrill();
    // Counts the next problem, draws its factors and writes its text.
    void poseProblem();
};

// The caption of the problem-number label, such as "第1問".
std::string problemCaption(int n);

// The problem as the pupil sees it, such as "(+3)×(-4)＝".
std::string problemTextFor(float firstFactor, std::int16_t secondFactor);

}  // namespace drill
