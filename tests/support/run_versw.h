// Runs the built versw once, both standard streams redirected, in a scratch directory.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "scratch_dir.h"

enum class Input {
    kFile,        // a regular file holding the bytes
    kPipe,        // a pipe holding the bytes, already closed by the writer
    kLatePipe,    // a non-blocking pipe; the bytes come once versw waits for them
    kNullDevice,  // /dev/null
    kDirectory,   // a directory: every read fails
    kClosed,      // descriptor 0 closed at the start
};

enum class Output {
    kPipe,                 // read by the test to the end
    kFile,                 // a regular file, read after the run
    kClosedPipe,           // a pipe whose reader is gone before the run starts
    kClosed,               // descriptor 1 closed at the start
    kFullNonBlockingPipe,  // a non-blocking pipe, full at the start, drained once versw waits
    kPacketSocket,         // a SOCK_SEQPACKET socket: each write arrives as one packet
};

struct RunOptions {
    std::string input;
    Input in = Input::kFile;
    Output out = Output::kPipe;
    mode_t umask = 022;
    bool withoutDacOverride = false;  // as root: no CAP_DAC_OVERRIDE / CAP_DAC_READ_SEARCH
    bool removeWorkDir = false;       // the working directory is removed before the start
    bool closeStderr = false;         // descriptor 2 closed at the start
    long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes; -1: unlimited
    long openFileLimit = -1;  // RLIMIT_NOFILE, with nothing open above 2; -1: as the test runs
    std::vector<std::string> arguments = {};  // after the program's name
};

struct RunResult {
    std::string out;
    std::vector<std::string> writes;  // kPacketSocket: the bytes of each write, in order
    std::string ending;               // "exit N" or "signal N"
};

RunResult RunVersw(const ScratchDir& dir, const RunOptions& options);
