// Reads a table of answer texts, one a line, and prints each value's bits in hexadecimal, so
// that two builds of the number reader (native and WebAssembly) can be compared bit for bit.
//   reader_table generate FILE   writes the table
//   reader_table read FILE       prints one line of bits for each text
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "drill/answer_judge.h"

namespace {

// The same text with full-width digits, signs, point and exponent mark.
std::string fullWidth(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9') {
            wide += "\xEF\xBC";
            wide += static_cast<char>(0x90 + (c - '0'));
        } else if (c == '-') {
            wide += "\xEF\xBC\x8D";
        } else if (c == '+') {
            wide += "\xEF\xBC\x8B";
        } else if (c == '.') {
            wide += "\xEF\xBC\x8E";
        } else if (c == 'e') {
            wide += "\xEF\xBD\x85";
        } else {
            wide += c;
        }
    }
    return wide;
}

std::vector<std::string> table() {
    std::vector<std::string> texts = {
        "0",
        "-0",
        "12",
        "-12",
        "999",
        "1000",
        "-5000",
        " -1 2",
        "1.5",
        ".5",
        "5.",
        ".",
        "-",
        "1e3",
        "1E-3",
        "1e",
        "1e+",
        "2.5e2",
        "0.000",
        // Subnormals, the smallest normal and values that round into or out of the range.
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "1e-320",
        "3e-324",
        "1e-400",
        // Past the largest double, and exponents far out of range.
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e999",
        "-1e999",
        "1e-999",
        "1e99999999999",
        "1e-99999999999",
        // Halfway between two doubles: ties go to even.
        "9007199254740993",
        "9007199254740995",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "0.1",
        "0.2",
        "0.3",
        "123456789012345678901234567890",
    };
    // Long mantissas: hundreds of digits before and after the point.
    texts.push_back(std::string(400, '9'));
    texts.push_back("0." + std::string(700, '0') + "1e700");
    texts.push_back("1." + std::string(800, '0') + "1");
    // Random decimal texts over the whole range, from a generator whose output the standard
    // fixes, so the table is the same wherever it is made.
    std::mt19937 random(20261213);
    for (int i = 0; i < 2000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 25);
        std::string figures;
        for (int d = 0; d < digits; ++d) figures += static_cast<char>('0' + random() % 10);
        const auto point = static_cast<std::size_t>(random() % (digits + 1));
        const std::string mantissa = figures.substr(0, point) + '.' + figures.substr(point);
        const int exponent = static_cast<int>(random() % 700) - 350;
        texts.push_back((random() % 2 ? "-" : "") + mantissa + "e" + std::to_string(exponent));
    }
    const std::size_t asciiCount = texts.size();
    for (std::size_t i = 0; i < asciiCount; i += 7) texts.push_back(fullWidth(texts[i]));
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reader_table generate|read FILE\n");
        return 2;
    }
    if (std::strcmp(argv[1], "generate") == 0) {
        std::ofstream out(argv[2], std::ios::binary);
        for (const std::string& text : table()) out << text << '\n';
        return out ? 0 : 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "reader_table: cannot read %s\n", argv[2]);
        return 1;
    }
    for (std::string line; std::getline(in, line);) {
        const double value = drill::readAnswerValue(line);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        std::printf("%016" PRIx64 "\n", bits);
    }
    return 0;
}
