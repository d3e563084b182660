// Loaded into the real program with LD_PRELOAD: every clock_nanosleep on
// the monotonic clock is written down, as the milliseconds it asked to
// sleep, in the file that TORVAK_SLEEP_LOG names, and returns at once. A
// test then reads the pauses of a whole game without waiting for them.
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remain) {
    (void)remain;
    timespec now{};
    clock_gettime(clock, &now);
    long long ns = static_cast<long long>(request->tv_sec) * 1000000000LL + request->tv_nsec;
    if (flags & TIMER_ABSTIME) ns -= static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (const char* path = std::getenv("TORVAK_SLEEP_LOG")) {
        if (std::FILE* log = std::fopen(path, "a")) {
            // Rounded up: the program aims at whole milliseconds of its clock.
            std::fprintf(log, "%lld\n", ns <= 0 ? 0 : (ns + 999999) / 1000000);
            std::fclose(log);
        }
    }
    return 0;
}
