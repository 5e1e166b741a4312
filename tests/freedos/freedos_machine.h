// FreeDOS in qemu, headless: the boot floppy (a copy) as A: holding VERSW,
// DOSTEST and the batch files, a data floppy made with mkfs.fat and mtools
// as B:, and qemu's monitor to type keys, read the screen and the BIOS data
// area, and change or eject the data floppy. One boot runs many cases: the
// batch file GO.BAT on A: runs them in turn and writes results to A:\R.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"

class FreeDosMachine {
  public:
    FreeDosMachine();
    ~FreeDosMachine();
    FreeDosMachine(const FreeDosMachine&) = delete;
    FreeDosMachine& operator=(const FreeDosMachine&) = delete;

    // Empty when qemu and the boot floppy are there; else what is missing.
    static std::string missing();

    // Floppy images: "A" (the boot floppy), "B" (the data floppy), or a
    // further image made by make_image. Paths inside use '/'.
    std::string make_image(const std::string& name);
    void put(const std::string& image, const std::string& path, const std::string& bytes);
    void make_directory(const std::string& image, const std::string& path);
    void set_read_only(const std::string& image, const std::string& path);
    std::optional<std::string> get(const std::string& image, const std::string& path) const;
    // Bytes a file may still take on the image.
    long free_bytes(const std::string& image) const;
    // fsck.fat -n finds nothing to mend; `log` gets what it said.
    bool fsck_clean(const std::string& image, std::string* log) const;

    // Boots with these lines as A:\GO.BAT (after "@ECHO OFF").
    bool boot(const std::vector<std::string>& lines);
    // Ends qemu; the images can be read afterwards.
    void quit();

    std::string monitor(const std::string& command);
    // The 25 rows of 80 characters of text video memory, and their attributes.
    std::vector<std::string> rows();
    std::vector<std::string> attributes();
    uint8_t memory_byte(unsigned address);
    // A register of the display controller (ports 3D4h and 3D5h), read with
    // the machine stopped.
    uint8_t crtc_register(uint8_t index);
    // BIOS cursor position: row, column.
    std::pair<int, int> cursor();

    // qemu key names ("l", "shift-l", "ctrl-pause", ...).
    void key(const std::string& name);
    // Lower-case letters, digits, blank, '\', ':', '.', Enter as '\n'.
    void type(const std::string& text);

    bool wait_until(const std::function<bool()>& ready, double seconds);
    bool screen_shows(const std::string& text);
    bool row_is(const std::string& text);
    // After "ECHO @@ <mark>": a row begins with "@@ <mark>".
    bool wait_marker(const std::string& mark, double seconds);
    // Waits while the marks come in order, each within `seconds` of the one
    // before; returns how many came (all of them: marks.size()).
    size_t wait_marks(const std::vector<std::string>& marks, double seconds);
    // The screen as text, for failure messages.
    std::string screen_text();

    void change_data(const std::string& image, bool read_only);
    void eject_data();

    // A:\R\<name>
    std::optional<std::string> result(const std::string& name) const {
        return get("A", "R/" + name);
    }
    // The ERRORLEVEL that A:\EL.BAT recorded in A:\R\<name>, -1 without one.
    int errorlevel(const std::string& name) const;

    std::string log() const;

  private:
    std::string image_path(const std::string& image) const;
    ScratchDir scratch_{"versw-freedos"};  // the images, the monitor's socket and the logs
    int qemu_pid_ = -1;
    int monitor_fd_ = -1;
};

// Batch lines of one redirected or screen case: in B:\<dir>, the command,
// then its ERRORLEVEL into A:\R\<dir>.EL and the marker "@@ <dir>".
std::vector<std::string> CaseLines(const std::string& dir, const std::string& command);

// The report line for `message`, whatever the address digits.
bool IsReportLine(const std::string& line, const std::string& message);
// Batch lines of a case at the screen: in B:\<dir>, the lines before, the
// command, the lines after, its ERRORLEVEL and the marker, then PAUSE, so
// that the test looks at the screen before it lets the next case start.
std::vector<std::string> ScreenCaseLines(const std::string& dir,
                                         const std::vector<std::string>& before,
                                         const std::string& command,
                                         const std::vector<std::string>& after = {});

// Steps of a case at the screen, as the test drives it.
struct ScreenCaseDriver {
    std::string dir;
    std::vector<std::string> keys;                        // typed once VERSW waits
    std::function<void(FreeDosMachine&)> while_waiting;   // before the keys, may be empty
    std::function<void(FreeDosMachine&)> after_the_case;  // at the marker, may be empty
};
// Waits for VERSW's prompt (the first prompt line on a screen that shows no
// marker), runs the steps, waits for the marker, keeps the screen, and lets
// the batch go on; false when a step did not come in time.
bool DriveScreenCase(FreeDosMachine& machine, const ScreenCaseDriver& driver, std::string* screen);

// The seconds any one case may take.
constexpr double kCaseSeconds = 30;
