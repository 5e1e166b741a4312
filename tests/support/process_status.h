// What /proc says of a running versw: its CPU time, how often it went to
// sleep of its own accord, and which signals it catches, ignores or blocks;
// and the clock the tests read their bounds by.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

struct ProcessStatus {
    long cpu_ms = -1;                // user and system time
    long voluntary_switches = -1;    // each sleep that something ended
    unsigned long long caught = 0;   // SigCgt
    unsigned long long ignored = 0;  // SigIgn
    unsigned long long blocked = 0;  // SigBlk
};

inline bool HasSignal(unsigned long long mask, int signal_number) {
    return (mask >> (signal_number - 1)) & 1ULL;
}

inline ProcessStatus ReadProcessStatus(pid_t pid) {
    ProcessStatus status;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        // The fields after the command's closing parenthesis; utime and
        // stime are the 14th and 15th of the whole line.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 14) utime = std::stol(field);
            if (number == 15) stime = std::stol(field);
        }
        status.cpu_ms = (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
    }
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        if (key == "voluntary_ctxt_switches") status.voluntary_switches = std::stol(value);
        if (key == "SigCgt") status.caught = std::stoull(value, nullptr, 16);
        if (key == "SigIgn") status.ignored = std::stoull(value, nullptr, 16);
        if (key == "SigBlk") status.blocked = std::stoull(value, nullptr, 16);
    }
    return status;
}

// The monotonic clock in milliseconds, for the figures a test prints and
// the bounds it holds them to.
inline double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
