// Differential fuzzing of the answer reader: every input is read by the drill's reader and by
// a second, deliberately plain reading of the same rules written here, and the two must agree.
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "drill/answer_judge.h"

namespace {

// The characters a number may hold, as the UTF-8 bytes that spell them.
struct Spelling {
    const char* bytes;
    char meaning;  // ' ' for a blank, which is skipped
};
constexpr Spelling spellings[] = {
    {" ", ' '},
    {"\t", ' '},
    {"\n", ' '},
    {"\xE3\x80\x80", ' '},
    {"\xEF\xBC\x90", '0'},
    {"\xEF\xBC\x91", '1'},
    {"\xEF\xBC\x92", '2'},
    {"\xEF\xBC\x93", '3'},
    {"\xEF\xBC\x94", '4'},
    {"\xEF\xBC\x95", '5'},
    {"\xEF\xBC\x96", '6'},
    {"\xEF\xBC\x97", '7'},
    {"\xEF\xBC\x98", '8'},
    {"\xEF\xBC\x99", '9'},
    {"\xEF\xBC\x8B", '+'},
    {"\xEF\xBC\x8D", '-'},
    {"\xE2\x88\x92", '-'},
    {"\xE3\x83\xBC", '-'},
    {"\xEF\xBC\x8E", '.'},
    {"\xEF\xBC\xA5", 'E'},
    {"\xEF\xBD\x85", 'e'},
};

// Rewrites the text to plain ASCII without blanks, up to the first character that is neither
// ASCII nor one of the spellings above.
std::string plainCharacters(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool matched = false;
        for (const Spelling& s : spellings) {
            const std::size_t n = std::strlen(s.bytes);
            if (text.substr(i, n) == s.bytes) {
                if (s.meaning != ' ') out += s.meaning;
                i += n;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0 || c >= 0x80) break;
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

// The longest prefix that is a number: sign, digits with at most one point, an exponent only
// when it has digits. Then the C library converts that prefix, in the "C" locale.
double referenceRead(std::string_view text) {
    const std::string s = plainCharacters(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
            i = k;
        }
    }
    const std::string number = s.substr(0, i);
    return std::strtod(number.c_str(), nullptr);
}

bool same(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

[[noreturn]] void disagree(const char* what, std::string_view text, double ours, double theirs) {
    std::fprintf(stderr, "%s disagrees on %zu bytes: drill %.17g, reference %.17g\n", what,
                 text.size(), ours, theirs);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the problem, the rest is the typed text.
    const int pick = size > 0 ? data[0] : 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                                size > 0 ? size - 1 : 0);

    const double ours = drill::readAnswerValue(text);
    const double theirs = referenceRead(text);
    if (std::isnan(ours) || !same(ours, theirs)) disagree("readAnswerValue", text, ours, theirs);

    if (drill::exceedsAnswerLimit(text) != (theirs > 999.0)) {
        disagree("exceedsAnswerLimit", text, ours, theirs);
    }

    drill::DrillState state;
    state.firstFactor = static_cast<float>(pick % 20 - 10);
    state.secondFactor = static_cast<std::int16_t>(pick / 20 % 20 - 10);
    const double product = static_cast<double>(state.firstFactor) * state.secondFactor;
    const drill::Verdict expected = text.empty()        ? drill::Verdict::NoAnswer
                                    : theirs == product ? drill::Verdict::Correct
                                                        : drill::Verdict::Wrong;
    if (drill::judgeAnswer(state, text) != expected) disagree("judgeAnswer", text, ours, product);
    return 0;
}
