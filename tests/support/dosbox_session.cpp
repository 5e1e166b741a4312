/*
 * Drives one DOSBox process per run and exchanges data with it only through files of the host. The
 * put functions write into scratch folders; run mounts those folders, writes a batch file and a
 * configuration, starts dosbox and waits for it; the get functions then read what the batch left.
 * Drives D: and G: exist only once their path strings are non-empty, so anything they should show
 * has to be made before run builds the mount lines. An ERRORLEVEL comes back the same way, as the
 * presence or absence of two files.
 */
#include "dosbox_session.h"

#include "host_command.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

// A run that takes longer has hung: a key wait that nothing answers.
constexpr int kTimeoutSeconds = 60;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

DosboxSession::DosboxSession() {
    if (std::getenv("VERSW_KEEP_DOS_SCRATCH") != nullptr) scratch_.keep();
    std::ifstream versw(VERSW_DOS_PROGRAM, std::ios::binary);
    std::ifstream helper(VERSW_DOS_HELPER, std::ios::binary);
    put("VERSW.COM", std::string(std::istreambuf_iterator<char>(versw), {}));
    put("DOSTEST.COM", std::string(std::istreambuf_iterator<char>(helper), {}));
    // The source that the lines of record_errorlevel copy; only the existence of the copies
    // counts, not this byte.
    put("MARK", "x");
}

bool DosboxSession::available() {
    return RunHostCommand("command -v dosbox > /dev/null 2>&1") == 0;
}

void DosboxSession::put(const std::string& name, const std::string& bytes) const {
    write_file(scratch_.inWork(name), bytes);
}

void DosboxSession::put_on_cdrom(const std::string& name, const std::string& bytes) {
    // The path is also the flag that run tests: once it is non-empty, the folder exists and gets a
    // mount line.
    if (cdrom_.empty()) {
        cdrom_ = scratch_.root() + "/d";
        mkdir(cdrom_.c_str(), 0755);
    }
    write_file(cdrom_ + "/" + name, bytes);
}

void DosboxSession::make_drive_g() {
    if (!drive_g_.empty()) return;
    drive_g_ = scratch_.root() + "/g";
    mkdir(drive_g_.c_str(), 0755);
}

void DosboxSession::put_on_drive_g(const std::string& name, const std::string& bytes) {
    make_drive_g();
    write_file(drive_g_ + "/" + name, bytes);
}

std::optional<std::string> DosboxSession::get_from_drive_g(const std::string& name) const {
    std::ifstream in(drive_g_ + "/" + name, std::ios::binary);
    // Without the drive the path would be "/" plus the name, at the root of the host, so an empty
    // drive path has to give nullopt even if such a file opens.
    if (drive_g_.empty() || !in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> DosboxSession::get_from_cdrom(const std::string& name) const {
    std::ifstream in(cdrom_ + "/" + name, std::ios::binary);
    if (cdrom_.empty() || !in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void DosboxSession::make_directory(const std::string& name) const {
    mkdir(scratch_.inWork(name).c_str(), 0755);
}

std::optional<std::string> DosboxSession::get(const std::string& name) const {
    std::ifstream in(scratch_.inWork(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> DosboxSession::names() const {
    std::vector<std::string> found;
    DIR* dir = opendir(scratch_.work().c_str());
    if (dir == nullptr) return found;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") found.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting lets a test compare the whole list.
    std::sort(found.begin(), found.end());
    return found;
}

bool DosboxSession::run(const std::vector<std::string>& lines, std::string* log) {
    std::string batch = "@echo off\r\n";
    for (const std::string& line : lines) batch += line + "\r\n";
    batch += "exit\r\n";
    // The batch file lands in C: itself, so names() lists RUN.BAT after a run, next to the three
    // files the constructor put there.
    put("RUN.BAT", batch);
    // Fast, silent and the same everywhere: a 386 without sound devices (an
    // SVGA card unless the test chose another machine).
    const std::string conf =
        "[sdl]\nfullscreen=false\noutput=surface\n"
        "[dosbox]\nmachine=" +
        machine_ +
        "\nmemsize=4\n"
        "[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
        "[mixer]\nnosound=true\n"
        "[midi]\nmpu401=none\nmididevice=none\n"
        "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
        "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
        "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
        "[dos]\nxms=false\nems=false\numb=false\n"
        "[autoexec]\nmount c \"" +
        scratch_.work() + "\"\n" + (cdrom_.empty() ? "" : "mount d \"" + cdrom_ + "\" -t cdrom\n") +
        (drive_g_.empty() ? "" : "mount g \"" + drive_g_ + "\"\n") + "c:\ncall RUN.BAT\nexit\n";
    write_file(scratch_.root() + "/dosbox.conf", conf);
    const std::string log_path = scratch_.root() + "/dosbox.log";
    // With HOME in the scratch directory, the user's own DOSBox settings stay out of the run, and
    // the dummy drivers need no display or sound device. timeout sends TERM after 60 seconds and
    // KILL 5 seconds later if that was not enough; its status is then not 0, so a hung run gives
    // false.
    const std::string command =
        "cd " + ShellQuote(scratch_.root()) + " && HOME=" + ShellQuote(scratch_.root()) +
        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " +
        std::to_string(kTimeoutSeconds) + " dosbox -conf dosbox.conf -noconsole > " +
        ShellQuote(log_path) + " 2>&1";
    const int status = RunHostCommand(command);
    // Read whatever the status was, so a test can show the output of a failed run.
    if (log != nullptr) {
        std::ifstream in(log_path, std::ios::binary);
        *log = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return status == 0;
}

// DOSBox's shell makes the file of a redirection even when the condition of
// an IF is false, so the marks are copies of a file, with the copy's own
// message sent to NUL; the paths hold on any current drive.
std::vector<std::string> DosboxSession::record_errorlevel(int expected) {
    // IF ERRORLEVEL n holds for n and everything above it, so equality takes two marks. With 2
    // expected, an actual 1 makes neither file, 2 makes only GE, and 3 makes both.
    return {
        "if errorlevel " + std::to_string(expected) + " copy C:\\MARK C:\\GE > NUL",
        "if errorlevel " + std::to_string(expected + 1) + " copy C:\\MARK C:\\GT > NUL",
    };
}

bool DosboxSession::errorlevel_was(int expected) const {
    // Every ERRORLEVEL is at least 0, so GE is not asked for then. Marks stay in C: between runs
    // of a session unless a batch deletes them, and would count again here.
    const bool at_least = expected == 0 || get("GE").has_value();
    return at_least && !get("GT").has_value();
}
