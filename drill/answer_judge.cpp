#include "drill/answer_judge.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>

namespace drill {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char blank = ' ';
constexpr char endOfNumber = '\0';

// Decodes the code point at pos and steps past it. A malformed sequence gives U+FFFD and
// steps one byte, so any bytes at all are read to the end.
char32_t decodeNext(std::string_view text, std::size_t& pos) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return replacementCharacter;
    }
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char continuation = byteAt(pos + k);
        if ((continuation & 0xC0) != 0x80) {
            ++pos;
            return replacementCharacter;
        }
        c = (c << 6) | (continuation & 0x3Fu);
    }
    constexpr char32_t shortestForm[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortestForm[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return replacementCharacter;
    }
    pos += length;
    return c;
}

// The ASCII character that a typed character stands for in a number.
char numberCharacterFor(char32_t c) {
    if (c == ' ' || c == '\t' || c == '\n' || c == 0x3000) return blank;
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<char>('0' + (c - 0xFF10));
    switch (c) {
        case 0xFF0B:
            return '+';
        case 0xFF0D:  // full-width hyphen-minus
        case 0x2212:  // minus sign
        case 0x30FC:  // long-vowel mark, what an input method types for "-"
            return '-';
        case 0xFF0E:
            return '.';
        case 0xFF25:
            return 'E';
        case 0xFF45:
            return 'e';
        default:
            return endOfNumber;
    }
}

// The text as ASCII with the blanks taken out, up to the first character no number can hold.
std::string numberCharacters(std::string_view text) {
    std::string characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = numberCharacterFor(decodeNext(text, pos));
        if (c == endOfNumber) break;
        if (c != blank) characters += c;
    }
    return characters;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a text "DIGITSeEXPONENT", correctly rounded: too large is infinite, too small
// is zero. The text holds no decimal point, so no locale can misread it.
double decimalValue(const std::string& digits, long long exponent) {
    const std::string number = digits + 'e' + std::to_string(exponent);
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc::result_out_of_range) return value;
    // The power of ten of the leading digit says which way the value left the range.
    const auto significant = static_cast<long long>(digits.size() - digits.find_first_not_of('0'));
    return significant - 1 + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
#else
    // C++ libraries without from_chars for double (libc++ before 17, as emscripten ships it):
    // strtod rounds as correctly, and gives infinity and zero past the range.
    return std::strtod(number.c_str(), nullptr);
#endif
}

}  // namespace

double readAnswerValue(std::string_view text) {
    const std::string chars = numberCharacters(text);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < chars.size() ? chars[k] : endOfNumber; };

    const bool negative = at(i) == '-';
    if (at(i) == '+' || at(i) == '-') ++i;

    // The mantissa's digits, without its decimal point: each digit after the point lowers
    // the exponent by one.
    std::string digits;
    long long digitsAfterPoint = 0;
    while (isDigit(at(i))) digits += at(i++);
    if (at(i) == '.') {
        ++i;
        for (; isDigit(at(i)); ++digitsAfterPoint) digits += at(i++);
    }
    if (digits.empty()) return 0.0;

    // An exponent counts only with at least one digit; a huge one is clamped, which keeps the
    // value infinite or zero.
    constexpr long long exponentClamp = 1'000'000;
    long long exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        std::size_t k = i + 1;
        const bool negativeExponent = at(k) == '-';
        if (at(k) == '+' || at(k) == '-') ++k;
        for (; isDigit(at(k)); ++k)
            exponent = std::min(exponent * 10 + (at(k) - '0'), exponentClamp);
        if (negativeExponent) exponent = -exponent;
    }

    const double value = decimalValue(digits, exponent - digitsAfterPoint);
    return negative ? -value : value;
}

Verdict judgeAnswer(const DrillState& state, std::string_view text) {
    if (text.empty()) return Verdict::NoAnswer;
    const float product = state.firstFactor * static_cast<float>(state.secondFactor);
    return readAnswerValue(text) == static_cast<double>(product) ? Verdict::Correct
                                                                 : Verdict::Wrong;
}

bool exceedsAnswerLimit(std::string_view text) {
    return readAnswerValue(text) > answerLimit;
}

}  // namespace drill
