/*
 * Runs FreeDOS in qemu and lets tests steer and inspect it from the host. Floppy images are built
 * with mkfs.fat and filled with mtools; boot writes the batch lines to GO.BAT on image A, which
 * AUTOEXEC.BAT starts, and attaches image B as the second drive. From then on everything goes
 * through one monitor socket: keys and floppy changes go in, and the screen comes back as a dump
 * of text memory. The batch echoes rows starting with "@@ ", and the wait methods poll the screen
 * for them. Results are files in A:\R, copied out of the image with get.
 */
#include "freedos_machine.h"

#include "dosbox_session.h"
#include "host_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

const std::string kFloppy = VERSW_FREEDOS_DIR "/freedos-boot-1440k.img";
constexpr int kColumns = 80;
constexpr int kRows = 25;
// EL.BAT tells 0 to 99 apart by tens and units; a higher value is written as "EL BIG", which
// errorlevel() turns into -1.
constexpr int kHighestErrorlevel = 99;

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to check first, as get does.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command) {
    return RunHostCommand(command);
}

// DOS batch files need CR LF; the last line gets it too.
std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// IF ERRORLEVEL n is true for n or more: the first true line, from the top,
// names the value; first the tens, then the units, so that few lines run.
std::string errorlevel_batch() {
    const auto line = [](int n, const std::string& label) {
        return "IF ERRORLEVEL " + std::to_string(n) + " GOTO " + label;
    };
    std::vector<std::string> lines = {"@ECHO OFF", line(kHighestErrorlevel + 1, "BIG")};
    // For ERRORLEVEL 57 the tests for 100 and for 90 down to 60 are false and 50 is true, so it
    // jumps to T5; there 59 and 58 are false, 57 is true, and L57 writes "EL 57". Counting down is
    // essential: going up, 10 would already be true for 57.
    for (int tens = 9; tens >= 1; --tens)
        lines.push_back(line(tens * 10, "T" + std::to_string(tens)));
    lines.push_back("GOTO T0");
    for (int tens = 9; tens >= 0; --tens) {
        lines.push_back(":T" + std::to_string(tens));
        for (int units = 9; units >= 1; --units) {
            lines.push_back(line(tens * 10 + units, "L" + std::to_string(tens * 10 + units)));
        }
        // No unit matched, so the value is the round ten itself: 70 passes 79 to 71 and lands on
        // L70.
        lines.push_back("GOTO L" + std::to_string(tens * 10));
    }
    for (int n = kHighestErrorlevel; n >= 0; --n) {
        lines.push_back(":L" + std::to_string(n));
        lines.push_back("ECHO EL " + std::to_string(n) + ">%1");
        lines.push_back("GOTO END");
    }
    lines.push_back(":BIG");
    lines.push_back("ECHO EL BIG>%1");
    lines.push_back(":END");
    return dos_lines(lines);
}

// Takes the values out of a memory dump such as "000b8000: 0x0741 0x0742", which gives 0x0741 and
// 0x0742. The first line is the echoed command and is cut off; without a newline, npos + 1 wraps
// to 0 and the whole reply is read.
std::vector<unsigned> parse_words(const std::string& reply) {
    std::vector<unsigned> words;
    std::istringstream in(reply.substr(reply.find('\n') + 1));
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": ");
        // The closing "(qemu) " prompt has no ": " and is passed over here.
        if (colon == std::string::npos) continue;
        std::istringstream fields(line.substr(colon + 2));
        std::string field;
        while (fields >> field) {
            if (field.rfind("0x", 0) == 0)
                words.push_back(static_cast<unsigned>(std::stoul(field, nullptr, 16)));
        }
    }
    return words;
}

}  // namespace

// Returns an empty string when everything is there; otherwise each missing item is added with its
// own leading space, as in "the FreeDOS tests need mcopy fsck.fat".
std::string FreeDosMachine::missing() {
    std::string needs;
    if (access(kFloppy.c_str(), R_OK) != 0) needs += " " + kFloppy;
    for (const char* tool : {"qemu-system-i386", "mcopy", "mkfs.fat", "fsck.fat"}) {
        if (run(std::string("command -v ") + tool + " > /dev/null 2>&1") != 0) {
            needs += std::string(" ") + tool;
        }
    }
    return needs.empty() ? "" : "the FreeDOS tests need" + needs;
}

FreeDosMachine::FreeDosMachine() {
    if (std::getenv("VERSW_KEEP_DOS_SCRATCH") != nullptr) scratch_.keep();
    // Tests work on a copy, so the boot floppy they start from stays unchanged.
    write_file(image_path("A"), read_file(kFloppy));
    chmod(image_path("A").c_str(), 0644);
    // GO.BAT is started without CALL, so control does not come back to AUTOEXEC.BAT. boot can then
    // replace GO.BAT alone to run other lines.
    put("A", "AUTOEXEC.BAT", dos_lines({"@ECHO OFF", "A:\\GO.BAT"}));
    put("A", "VERSW.COM", read_file(VERSW_DOS_PROGRAM));
    put("A", "DOSTEST.COM", read_file(VERSW_DOS_HELPER));
    put("A", "EL.BAT", errorlevel_batch());
    // The batch lines redirect output into A:\R, so the directory has to exist before the boot.
    make_directory("A", "R");
    // boot always attaches image B, even for tests that put nothing on it.
    make_image("B");
}

// Harmless after an explicit quit, which leaves both the socket and the process id at -1.
FreeDosMachine::~FreeDosMachine() {
    quit();
}

std::string FreeDosMachine::image_path(const std::string& image) const {
    return scratch_.root() + "/" + image + ".img";
}

std::string FreeDosMachine::make_image(const std::string& name) {
    const std::string path = image_path(name);
    // The size is in blocks of 1024 bytes: 1440 makes a 3.5-inch high-density floppy.
    run("mkfs.fat -C " + ShellQuote(path) + " 1440 > /dev/null");
    return path;
}

// Goes through a file on the host, as mcopy copies files. With -o an existing file is replaced
// without a question, which boot relies on for GO.BAT; "::" names the image given with -i.
void FreeDosMachine::put(const std::string& image, const std::string& path,
                         const std::string& bytes) {
    const std::string local = scratch_.root() + "/put.tmp";
    write_file(local, bytes);
    run("mcopy -o -i " + ShellQuote(image_path(image)) + " " + ShellQuote(local) + " " +
        ShellQuote("::" + path));
}

void FreeDosMachine::make_directory(const std::string& image, const std::string& path) {
    run("mmd -i " + ShellQuote(image_path(image)) + " " + ShellQuote("::" + path));
}

void FreeDosMachine::set_read_only(const std::string& image, const std::string& path) {
    run("mattrib -i " + ShellQuote(image_path(image)) + " +r " + ShellQuote("::" + path));
}

std::optional<std::string> FreeDosMachine::get(const std::string& image,
                                               const std::string& path) const {
    const std::string local = scratch_.root() + "/get.tmp";
    // Removes the copy of an earlier call, which could otherwise pass for this file, and also a
    // directory, which plain rm would leave.
    run("rm -rf " + ShellQuote(local));
    struct stat status;
    // A directory under the wanted name counts as no file: the status check lets only a regular
    // file through.
    if (run("mcopy -n -i " + ShellQuote(image_path(image)) + " " + ShellQuote("::" + path) + " " +
            ShellQuote(local) + " 2> /dev/null") != 0 ||
        stat(local.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return read_file(local);
}

long FreeDosMachine::free_bytes(const std::string& image) const {
    const std::string local = scratch_.root() + "/free.tmp";
    run("minfo -i " + ShellQuote(image_path(image)) + " > /dev/null; mdir -i " +
        ShellQuote(image_path(image)) + " :: > " + ShellQuote(local));
    std::smatch match;
    const std::string listing = read_file(local);
    // mdir groups the digits with blanks: "1 457 664 bytes free" is matched with its blanks and
    // becomes 1457664 below. Without such a line the result is -1.
    if (!std::regex_search(listing, match, std::regex("([0-9 ]+) bytes free"))) return -1;
    std::string digits;
    for (char c : match[1].str()) {
        if (c != ' ') digits += c;
    }
    return std::stol(digits);
}

bool FreeDosMachine::fsck_clean(const std::string& image, std::string* log) const {
    const std::string local = scratch_.root() + "/fsck.log";
    // With -n fsck.fat only reports and repairs nothing, so the image can still be examined. A run
    // stopped by timeout also ends with a nonzero status and counts as not clean.
    const int status = run("timeout -k 5 30 fsck.fat -n " + ShellQuote(image_path(image)) + " > " +
                           ShellQuote(local) + " 2>&1");
    *log = read_file(local);
    return status == 0;
}

// Returns true once the monitor answers to a connection, not once DOS is up; callers wait for a
// prompt or marker on the screen. GO.BAT has to be written before qemu starts.
bool FreeDosMachine::boot(const std::vector<std::string>& lines) {
    std::vector<std::string> batch = {"@ECHO OFF"};
    batch.insert(batch.end(), lines.begin(), lines.end());
    put("A", "GO.BAT", dos_lines(batch));
    const std::string socket_path = scratch_.root() + "/monitor";
    const std::string log_path = scratch_.root() + "/qemu.log";
    // With wait=off the machine starts without waiting for a monitor client. There is no display,
    // so the screen can only be read from the guest's memory.
    const std::vector<std::string> arguments = {
        "qemu-system-i386",
        "-M",
        "pc",
        "-cpu",
        "486",
        "-m",
        "16",
        "-display",
        "none",
        "-nic",
        "none",
        "-boot",
        "a",
        "-drive",
        "if=floppy,index=0,format=raw,file=" + image_path("A"),
        "-drive",
        "if=floppy,index=1,format=raw,file=" + image_path("B"),
        "-monitor",
        "unix:" + socket_path + ",server=on,wait=off"};
    // The pointers refer to the strings in arguments, which must stay alive and unchanged until
    // the spawn; the list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in order: descriptor 1 must already be the log when 2 is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself and does not report it through errno.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    // Stored before the connection is tried, so that quit can end qemu even when the monitor never
    // answers.
    qemu_pid_ = pid;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    // qemu creates the socket some time after its start, so connecting is tried up to 200 times
    // with 50 ms between, about 10 seconds. Each try takes a new socket, as one whose connect
    // failed is not portably reusable.
    for (int attempt = 0; attempt < 200 && monitor_fd_ < 0; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            monitor_fd_ = fd;
        } else {
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (monitor_fd_ < 0) return false;
    // Reads the greeting up to a prompt, so that it does not end up in front of a real reply.
    monitor("");
    return true;
}

// Asks qemu to end, gives it about 5 seconds (100 times 50 ms), then kills it. Either way waitpid
// collects the process, so no zombie remains, and the id is reset so that a second call does
// nothing.
void FreeDosMachine::quit() {
    if (monitor_fd_ >= 0) {
        const std::string command = "quit\n";
        if (write(monitor_fd_, command.data(), command.size()) < 0) std::perror("monitor");
        close(monitor_fd_);
        monitor_fd_ = -1;
    }
    if (qemu_pid_ > 0) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (waitpid(qemu_pid_, nullptr, WNOHANG) == qemu_pid_) {
                qemu_pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(qemu_pid_, SIGKILL);
        waitpid(qemu_pid_, nullptr, 0);
        qemu_pid_ = -1;
    }
}

// The monitor echoes the command line with its editing, then the reply,
// then the prompt "(qemu) ".
std::string FreeDosMachine::monitor(const std::string& command) {
    // Without a connection the reply is empty, and the readers built on it fall back to a blank
    // screen or 0.
    if (monitor_fd_ < 0) return "";
    const std::string line = command + "\n";
    if (write(monitor_fd_, line.data(), line.size()) < 0) return "";
    std::string reply;
    char buffer[65536];
    // A reply can arrive in several pieces, so reading goes on until its last 7 characters are the
    // prompt.
    while (reply.size() < 7 || reply.compare(reply.size() - 7, 7, "(qemu) ") != 0) {
        // A monitor that stays silent this long belongs to a qemu that hangs.
        pollfd ready{monitor_fd_, POLLIN, 0};
        if (poll(&ready, 1, 10000) != 1) break;
        const ssize_t got = read(monitor_fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        reply.append(buffer, static_cast<size_t>(got));
    }
    return reply;
}

// Reads the colour text screen at physical address 0xb8000, one 16-bit word per cell with the
// character in the low byte. Word 85 is row 1, column 5. If the dump fails or is short, the
// remaining cells stay blank, so a waiting caller simply polls again.
std::vector<std::string> FreeDosMachine::rows() {
    const std::vector<unsigned> words =
        parse_words(monitor("xp /" + std::to_string(kColumns * kRows) + "hx 0xb8000"));
    std::vector<std::string> rows(kRows, std::string(kColumns, ' '));
    for (size_t i = 0; i < words.size() && i < static_cast<size_t>(kColumns * kRows); ++i) {
        rows[i / kColumns][i % kColumns] = static_cast<char>(words[i] & 0xFF);
    }
    return rows;
}

std::vector<std::string> FreeDosMachine::attributes() {
    const std::vector<unsigned> words =
        parse_words(monitor("xp /" + std::to_string(kColumns * kRows) + "hx 0xb8000"));
    std::vector<std::string> rows(kRows, std::string(kColumns, '\0'));
    for (size_t i = 0; i < words.size() && i < static_cast<size_t>(kColumns * kRows); ++i) {
        // The high byte of a cell is its colour: 0x0741 is an "A" with attribute 0x07.
        rows[i / kColumns][i % kColumns] = static_cast<char>(words[i] >> 8);
    }
    return rows;
}

uint8_t FreeDosMachine::memory_byte(unsigned address) {
    const std::vector<unsigned> words = parse_words(monitor("xp /1bx " + std::to_string(address)));
    // A failed read gives 0 too and cannot be told from a byte that is zero.
    return words.empty() ? 0 : static_cast<uint8_t>(words[0]);
}

uint8_t FreeDosMachine::crtc_register(uint8_t index) {
    // The index goes to port 0x3d4 and the value is read from 0x3d5. The guest is halted in
    // between, as it could otherwise select another register before the read.
    monitor("stop");
    monitor("o /b 0x3d4 " + std::to_string(index));
    const std::string reply = monitor("i /b 0x3d5");
    monitor("cont");
    // The last "= 0x" is the value, after the echoed command. Skipping two characters leaves
    // "0x0e", for example, and stoul stops at the first character that is no hex digit.
    const size_t equals = reply.rfind("= 0x");
    return equals == std::string::npos
               ? 0
               : static_cast<uint8_t>(std::stoul(reply.substr(equals + 2), nullptr, 16));
}

std::pair<int, int> FreeDosMachine::cursor() {
    // The BIOS keeps the cursor of page 0 at 0x450, column first and then row; the pair is
    // returned the other way round.
    const uint8_t column = memory_byte(0x450);
    const uint8_t row = memory_byte(0x451);
    return {row, column};
}

void FreeDosMachine::key(const std::string& name) {
    monitor("sendkey " + name);
}

// Space, newline and the punctuation below have key names of their own in qemu. Other characters
// are sent as their own name, which suits lower-case letters and digits; the colon is the shifted
// semicolon of a US keyboard.
void FreeDosMachine::type(const std::string& text) {
    for (char c : text) {
        switch (c) {
            case ' ':
                key("spc");
                break;
            case '\n':
                key("ret");
                break;
            case '\\':
                key("backslash");
                break;
            case ':':
                key("shift-semicolon");
                break;
            case '.':
                key("dot");
                break;
            default:
                key(std::string(1, c));
        }
    }
}

bool FreeDosMachine::wait_until(const std::function<bool()>& ready, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // Asks once more after the deadline: the condition may have come true during the last sleep,
    // and a wait of 0 seconds still gets one check.
    return ready();
}

// Looks at each row by itself, so text that wraps onto the next row is not found.
bool FreeDosMachine::screen_shows(const std::string& text) {
    for (const std::string& row : rows()) {
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

bool FreeDosMachine::row_is(const std::string& text) {
    for (const std::string& row : rows()) {
        // Trailing blanks are cut before comparing. On a blank row find_last_not_of gives npos,
        // npos + 1 is 0, and the row equals an empty text.
        if (row.substr(0, row.find_last_not_of(' ') + 1) == text) return true;
    }
    return false;
}

bool FreeDosMachine::wait_marker(const std::string& mark, double seconds) {
    // A row that DOSTEST F filled keeps its letters behind the marker.
    return wait_until(
        [&] {
            for (const std::string& row : rows()) {
                // Only the start of the row counts, so waiting for "DIR" is also satisfied by "@@
                // DIR2": a mark must not be the beginning of another one that may be on the
                // screen.
                if (row.rfind("@@ " + mark, 0) == 0) return true;
            }
            return false;
        },
        seconds);
}

// Returns how many of the marks, taken in order, have been reached. The time limit applies to each
// step forward, not to the whole list.
size_t FreeDosMachine::wait_marks(const std::vector<std::string>& marks, double seconds) {
    size_t reached = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (reached < marks.size() && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> screen = rows();
        // Searches from the last mark back, since a later one implies the earlier ones even if
        // they have scrolled away: with three marks and only the third on screen, the result goes
        // from 0 to 3 at once.
        for (size_t i = marks.size(); i > reached; --i) {
            bool seen = false;
            for (const std::string& row : screen) {
                // Unlike in wait_marker the whole row must match, apart from trailing blanks.
                seen = seen || row.substr(0, row.find_last_not_of(' ') + 1) == "@@ " + marks[i - 1];
            }
            if (seen) {
                reached = i;
                deadline =
                    std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return reached;
}

std::string FreeDosMachine::screen_text() {
    std::string text;
    for (const std::string& row : rows())
        text += "|" + row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    return text;
}

void FreeDosMachine::change_data(const std::string& image, bool read_only) {
    // floppy1 is the drive attached with index 1, B: in DOS. The format has to be named because
    // the read-only mode comes after it; the guest sees that mode as write protection.
    monitor("change floppy1 " + image_path(image) + " raw" + (read_only ? " read-only" : ""));
}

void FreeDosMachine::eject_data() {
    monitor("eject -f floppy1");
}

int FreeDosMachine::errorlevel(const std::string& name) const {
    const std::optional<std::string> text = result(name);
    std::smatch match;
    // "EL BIG" has no digits and gives -1, as does a missing file. Searching instead of matching
    // leaves room for the line end.
    if (!text || !std::regex_search(*text, match, std::regex("EL ([0-9]+)"))) return -1;
    return std::stoi(match[1]);
}

std::string FreeDosMachine::log() const {
    return read_file(scratch_.root() + "/qemu.log");
}

// EL.BAT comes right after the command, before anything else can change ERRORLEVEL. The marker is
// last, so once it is on the screen the result files have been written.
std::vector<std::string> CaseLines(const std::string& dir, const std::string& command) {
    return {"B:", "CD \\" + dir, command, "CALL A:\\EL.BAT A:\\R\\" + dir + ".EL",
            "ECHO @@ " + dir};
}

bool IsReportLine(const std::string& line, const std::string& message) {
    // The message becomes part of the pattern as it is, so it must not contain characters that are
    // special in a regular expression.
    return std::regex_match(
        line, std::regex(message + " in module VERSW    at address [0-9A-F]{4}:[0-9A-F]{4}"));
}

// The lines in after run between the command and EL.BAT, so they must leave ERRORLEVEL alone.
// PAUSE keeps the screen until DriveScreenCase sends a space.
std::vector<std::string> ScreenCaseLines(const std::string& dir,
                                         const std::vector<std::string>& before,
                                         const std::string& command,
                                         const std::vector<std::string>& after) {
    std::vector<std::string> lines = {"B:", "CD \\" + dir};
    lines.insert(lines.end(), before.begin(), before.end());
    lines.push_back(command);
    lines.insert(lines.end(), after.begin(), after.end());
    lines.push_back("CALL A:\\EL.BAT A:\\R\\" + dir + ".EL");
    lines.push_back("ECHO @@ " + dir);
    lines.push_back("PAUSE");
    return lines;
}

bool DriveScreenCase(FreeDosMachine& machine, const ScreenCaseDriver& driver, std::string* screen) {
    const bool waiting = machine.wait_until(
        [&] {
            bool prompt = false;
            for (const std::string& row : machine.rows()) {
                // While a marker is still on the screen, a prompt there may belong to the case
                // before, so waiting goes on until no marker is left.
                if (row.rfind("@@ ", 0) == 0) return false;
                prompt = prompt || row.rfind(kPromptLines[0], 0) == 0;
            }
            return prompt;
        },
        kCaseSeconds);
    if (!waiting) {
        *screen = "no prompt of VERSW:\n" + machine.screen_text();
        return false;
    }
    // Runs before the first key is sent, while VERSW still waits at its prompt.
    if (driver.while_waiting) driver.while_waiting(machine);
    for (const std::string& name : driver.keys) {
        machine.key(name);
        // Keys one by one, as a player types them.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    const bool ended = machine.wait_marker(driver.dir, kCaseSeconds);
    *screen = machine.screen_text();
    // PAUSE gets no key in this case, so the batch may stay where it is and the next case cannot
    // be driven.
    if (!ended) return false;
    if (driver.after_the_case) driver.after_the_case(machine);
    // A key that arrives while FreeDOS is still writing (the marker, the
    // text of PAUSE) can be lost; PAUSE takes one typed once it waits.
    if (!machine.wait_until([&] { return machine.screen_shows("Press any key to continue"); },
                            kCaseSeconds)) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Ends PAUSE, and the batch goes on with the lines of the next case.
    machine.key("spc");
    return true;
}
