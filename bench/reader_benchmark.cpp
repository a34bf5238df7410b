// The answer reader on the longest texts the answer box accepts (32,767 characters).
#include <benchmark/benchmark.h>

#include <string>

#include "drill/answer_judge.h"

namespace {

constexpr int longestBoxText = 32767;

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The byte count uses the UTF-8 size of the text, so 32,767 full-width digits of three bytes each
// report three times the bytes of 32,767 ASCII digits.
void readText(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(drill::readAnswerValue(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK_CAPTURE(readText, typical_answer, std::string("-12"));
BENCHMARK_CAPTURE(readText, ascii_digits_32767, repeated("9", longestBoxText));
// 32,766 blanks are dropped one by one before the single digit is reached.
BENCHMARK_CAPTURE(readText, blanks_then_digit_32767, repeated(" ", longestBoxText - 1) + "7");
BENCHMARK_CAPTURE(readText, full_width_digits_32767, repeated("９", longestBoxText));
// "0." followed by 32,765 threes fills the box exactly, with every digit after the decimal point.
BENCHMARK_CAPTURE(readText, fraction_32767, "0." + repeated("3", longestBoxText - 2));

BENCHMARK_MAIN();
