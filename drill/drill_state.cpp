/*
 * Draws the two factors of each drill problem and writes the problem as text. RandomSource gives
 * floats in [0, 1), either from a clock-seeded Mersenne Twister or from a fixed list that repeats.
 * poseProblem turns two of these floats into factors through drawFactor, drawing again until the
 * product is within productCap. startDrill seeds the engine and resets the count and bound before
 * the first pose.
 */
#include "drill/drill_state.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace drill {

RandomSource RandomSource::fixedSequence(std::vector<float> numbers) {
    RandomSource source;
    source.fixed_ = std::move(numbers);
    return source;
}

float RandomSource::fromBits(std::uint32_t bits24) {
    return static_cast<float>(bits24 & 0xFFFFFFu) / 16777216.0F;
}

void RandomSource::seedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    engine_.seed(seed);
}

float RandomSource::next() {
    if (!fixed_.empty()) {
        const float number = fixed_[nextFixed_];
        // The index wraps to 0 after the last number, so a short list is replayed from its start.
        nextFixed_ = (nextFixed_ + 1) % fixed_.size();
        return number;
    }
    // The top 24 of the engine's 32 bits go to fromBits.
    return fromBits(engine_() >> 8);
}

namespace {

// Int(r × N × 2) − N in double arithmetic, multiplied left to right.
double drawFactor(float r, std::int16_t bound) {
    const double n = bound;
    // With bound 10, r = 0.675 gives floor(13.5) - 10 = 3; any r in [0, 1) lands between -10 and
    // 9.
    return std::floor(static_cast<double>(r) * n * 2.0) - n;
}

void appendFactor(std::string& text, double factor) {
    if (factor != 0) text += '(';
    if (factor > 0) text += '+';
    if (factor < 0) text += '-';
    text += std::to_string(static_cast<long long>(std::fabs(factor)));
    if (factor != 0) text += ')';
}

}  // namespace

void DrillState::startDrill() {
    random.seedFromClock();
    problemNumber = 0;
    rangeBound = initialRangeBound;
}

void DrillState::poseProblem() {
    if (problemNumber < lastProblemNumber) ++problemNumber;

    float product = 0.0F;
    // The count above advances once per pose, however many attempts this loop needs, and each
    // attempt uses two random numbers.
    do {
        firstFactor = static_cast<float>(drawFactor(random.next(), rangeBound));
        secondFactor =
            static_cast<std::int16_t>(std::lround(drawFactor(random.next(), rangeBound)));
        product = firstFactor * static_cast<float>(secondFactor);
    } while (std::fabs(product) > productCap);

    problemText = problemTextFor(firstFactor, secondFactor);
}

std::string problemCaption(int n) {
    return "第" + std::to_string(n) + "問";
}

std::string problemTextFor(float firstFactor, std::int16_t secondFactor) {
    std::string text;
    appendFactor(text, firstFactor);
    text += "×";
    appendFactor(text, secondFactor);
    text += "＝";
    return text;
}

}  // namespace drill
