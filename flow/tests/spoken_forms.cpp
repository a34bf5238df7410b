// Prints what a screen reader is given to say for a table of problems, one a line:
//   FIRST SECOND<TAB>SPOKEN
// Both signs, zero, ±1 and ±10 on each side (+10 is never drawn, but is said the same way).
#include <cstdint>
#include <cstdio>

#include "flow/spoken_texts.h"

int main() {
    const int factors[] = {-10, -7, -1, 0, 1, 4, 9, 10};
    for (const int first : factors) {
        for (const int second : factors) {
            std::printf(
                "%d %d\t%s\n", first, second,
                drill::spokenProblem(static_cast<float>(first), static_cast<std::int16_t>(second))
                    .c_str());
        }
    }
    return 0;
}
