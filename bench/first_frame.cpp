// Starts programs under the X server named by DISPLAY and measures, for each start, the time
// from exec to the first moment that the program's 416 x 207 window shows its light-green
// ground at a point no control covers, and the process's peak resident memory. Programs are
// started alternately so that both see the same machine.
//
//   first_frame RUNS NAME=PROGRAM NAME=PROGRAM
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t groundColour = 0xC0FFC0;
// The probe point in window coordinates, on the ground where no control covers it; the fetched
// pixel is read into a 32-bit word and only its low 24 bits are compared with groundColour.
constexpr int groundX = 3;
constexpr int groundY = 140;

// xcb replies are allocated with malloc and belong to the caller, so each one is held with
// std::free as its deleter and is released on every continue and return.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Whether some mapped 416 x 207 top-level window shows the ground colour at the probe point.
bool groundIsDrawn(xcb_connection_t* x, xcb_window_t root) {
    // Only direct children of the root are examined, so a window that has been reparented into a
    // frame is not a child of the root and is never found.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr),
                                       &std::free);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr),
            &std::free);
        // A window that exists but is not yet viewable does not count, so the clock keeps running
        // until it is mapped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr), &std::free);
        // The size test is what keeps every other window on the server from matching.
        if (!geometry || geometry->width != 416 || geometry->height != 207) continue;
        Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(x,
                                xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, children[i], groundX,
                                              groundY, 1, 1, ~0u),
                                nullptr),
            &std::free);
        // A reply of fewer than four bytes is skipped, so memcpy never reads past the pixel data.
        if (!image || xcb_get_image_data_length(image.get()) < 4) continue;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
        if ((pixel & 0xFFFFFF) == groundColour) return true;
    }
    return false;
}

struct Start {
    double milliseconds;
    long peakKiB;
};

// The clock starts before fork, so the time includes fork and exec. If exec fails, the child exits
// with status 127, no window appears, and after 20 s the result keeps -1 as its time.
Start measure(xcb_connection_t* x, xcb_window_t root, const std::string& program) {
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::perror("exec");
        _exit(127);
    }
    double elapsed = -1;
    while (Clock::now() - begin < std::chrono::seconds(20)) {
        if (groundIsDrawn(x, root)) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            break;
        }
        // Each poll makes several round trips to the server, so the real interval between probes
        // is longer than 200 µs.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in its rusage; on Linux ru_maxrss is given in KiB.
    wait4(pid, &status, 0, &usage);
    // Let the server forget the window before the next start.
    while (groundIsDrawn(x, root)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {elapsed, usage.ru_maxrss};
}

// The vector is taken by value, so sorting it leaves the caller's vector unchanged. An odd count
// picks the middle value; an even count averages the two middle values: {3,1,4,2} gives 2.5 as
// double and 2 as long, because long division truncates.
template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS NAME=PROGRAM NAME=PROGRAM\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    struct Subject {
        std::string name;
        std::string program;
        std::vector<double> times;
        std::vector<long> peaks;
    };
    std::vector<Subject> subjects;
    for (int i = 2; i < 4; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        // The name is the text before '=' and the program the text after it. Without '=', find
        // returns npos, npos + 1 wraps to 0, and both fields hold the whole argument.
        subjects.push_back({argument.substr(0, equals), argument.substr(equals + 1), {}, {}});
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "first_frame: no X server (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;

    // Both warm-up starts are measured but their results are thrown away.
    measure(x, root, subjects[0].program);  // warm the file cache; not counted
    measure(x, root, subjects[1].program);
    for (int run = 0; run < runs; ++run) {
        // Within each run, the first subject starts and then the second.
        for (Subject& s : subjects) {
            const Start start = measure(x, root, s.program);
            // A single start that shows no frame ends the whole measurement with status 1.
            if (start.milliseconds < 0) {
                std::fprintf(stderr, "first_frame: %s showed no frame\n", s.name.c_str());
                return 1;
            }
            s.times.push_back(start.milliseconds);
            s.peaks.push_back(start.peakKiB);
        }
    }
    xcb_disconnect(x);

    std::printf(
        "| program | first frame median (ms) | min | max | peak RSS median (KiB) | min | max |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Subject& s : subjects) {
        std::printf("| %s | %.1f | %.1f | %.1f | %ld | %ld | %ld |\n", s.name.c_str(),
                    median(s.times), *std::min_element(s.times.begin(), s.times.end()),
                    *std::max_element(s.times.begin(), s.times.end()), median(s.peaks),
                    *std::min_element(s.peaks.begin(), s.peaks.end()),
                    *std::max_element(s.peaks.begin(), s.peaks.end()));
    }
    // The ratio is the first subject's median over the second's: medians of 120 and 80 ms print
    // 1.50 x.
    std::printf("\n%s / %s over %d alternating runs: first frame %.2f x, peak memory %.2f x\n",
                subjects[0].name.c_str(), subjects[1].name.c_str(), runs,
                median(subjects[0].times) / median(subjects[1].times),
                static_cast<double>(median(subjects[0].peaks)) /
                    static_cast<double>(median(subjects[1].peaks)));
    return 0;
}
