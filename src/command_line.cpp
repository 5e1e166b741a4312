/*
 * Decides from the raw argument bytes whether to run the program or just print a text. The host's
 * bytes go through take one at a time, which keeps the start of the first word and counts words;
 * request then judges that state, so it is asked after the last byte. A usage or version request
 * is passed to answer_request, which ends the process.
 */
#include "command_line.h"

#include "byte_string.h"
#include "runtime/host.h"

// Two steps, because # does not expand its operand: used directly it would give the text
// "VERSW_VERSION" instead of the number.
#define VERSW_STRINGIFY_(token) #token
#define VERSW_STRINGIFY(token) VERSW_STRINGIFY_(token)

namespace versw {
namespace {

#ifndef VERSW_VERSION
#error "the build defines VERSW_VERSION, the project's version number"
#endif

// The name and version, and the usage text, with the program's line ends.
constexpr Text version_text = text("versw " VERSW_STRINGIFY(VERSW_VERSION) "\r\n");
constexpr Text usage_text = text(
    "versw: chooses the normal or the low memory version of the mod.\r\n"
    "\r\n"
    "Run it in the game's folder before the game. It asks for one key and\r\n"
    "records the choice in the map header file maphead.vrx of the current\r\n"
    "folder (4 bytes at offset 2); a missing file is created as MAPHEAD.VRX.\r\n"
    "\r\n"
    "  L or l          the low memory version\r\n"
    "  any other key   the normal version\r\n"
    "\r\n"
    "Exit status: 0 the choice is recorded (or redirected input ended before\r\n"
    "any key); 1 versw could not start; 25 to 76 the error number of the\r\n"
    "report it printed.\r\n"
    "\r\n"
    "versw --help, -h or /? shows this text, versw --version the version;\r\n"
    "neither touches any file. Any other arguments are ignored.\r\n");

bool is_blank(uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool word_is(const uint8_t* word, uint8_t length, Text flag) {
    return bytes_equal(word, length, reinterpret_cast<const uint8_t*>(flag.bytes), flag.length);
}

}  // namespace

void CommandLine::take(uint8_t byte) {
    if (is_blank(byte)) {
        in_word_ = false;
        return;
    }
    if (!in_word_) {
        in_word_ = true;
        // The count stops at 2, since two words already mean a plain run, and so it cannot wrap
        // round to 1 on a long command line.
        if (words_ < 2) ++words_;
    }
    // The length may reach 10, one more than is stored, to mark a word as too long. "--versions"
    // stores "--version" but counts 10 bytes, so request does not mistake it for the flag.
    if (words_ != 1 || word_length_ > longest_flag) return;
    if (word_length_ < longest_flag) word_[word_length_] = byte;
    ++word_length_;
}

Request CommandLine::request() const {
    if (words_ != 1 || word_length_ > longest_flag) return Request::run;
    if (word_is(word_, word_length_, text("--help")) || word_is(word_, word_length_, text("-h")) ||
        word_is(word_, word_length_, text("/?"))) {
        return Request::usage;
    }
    if (word_is(word_, word_length_, text("--version"))) return Request::version;
    return Request::run;
}

// Anything but a version request gets the usage text, so a caller must sort out Request::run
// beforehand.
[[noreturn]] void answer_request(Request request) {
    const Text answer = request == Request::version ? version_text : usage_text;
    host::write_stdout(reinterpret_cast<const uint8_t*>(answer.bytes), answer.length);
    host::undo_device_failures();
    host::exit_process(0);
}

}  // namespace versw
