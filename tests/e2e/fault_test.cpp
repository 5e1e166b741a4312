// Real faults on real files: each ends with its error report and its error number as the
// exit status, at the call it belongs to, and leaves the file as the failure left it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "scratch_mount.h"

namespace {

// The state that Prepare builds before the run. A new value needs a branch there, a place in
// NeedsTmpfs if it mounts something, and one in KeptInPlace if a thing other than a regular file
// has to survive the run.
enum class Setup {
    kReadOnlyFile,
    kWriteOnlyFile,
    kNoAccessFile,
    kDirectoryInPlace,
    kDanglingLink,
    kRemovedWorkDir,
    kInputDirectory,
    kInputDirectoryWithFile,
    kFullFsEmptyFile,
    kFullFsNoFile,
    kFullFsOneByteFile,
    kNoFreeInodes,
    kReadOnlyMount,
    kReadOnlyMountNoFile,
    kUnlistableDirectory,
    kSizeLimitFourBytes,
    kSizeLimitNoFile,
    kFifoInPlace,
};

// Where the run stops: the call of the main routine that fails, or kNone for no failure.
enum class Site { kNone, kKeyWait, kOpen, kRead, kWrite };

// One row of kFaults: what to set up, what to send, and what must be seen afterwards. The error
// number doubles as the expected exit status; 0 goes with Site::kNone and an empty message,
// because then no report is expected.
struct FaultCase {
    const char* name;
    Setup setup;
    const char* key;
    Site site;
    int error;
    const char* message;
    const char* file;                  // the map header file's name afterwards
    // For the setups listed in KeptInPlace, none means something else: the directory, link or pipe
    // has to stay, and the test compares its type instead of its bytes.
    std::optional<std::string> after;  // its bytes afterwards; none: it must not exist
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// At 100 bytes the file covers bytes 70 to 73, which a low memory run reads for its entry. The
// constants here are initialised in the order they stand, so they must stay above kFaults, which
// copies them.
const std::string kFile = Pattern(100);
const std::string kLowPatched = WithEntry(kFile, kFile.substr(70, 4));
// The explicit length is needed: built from the literal alone, the string would end at the first
// zero byte and hold one byte instead of four.
const std::string kNormalPatched = WithEntry(kFile, std::string("\x08\0\0\0", 4));
constexpr const char* kAccess = "Path/File access error";

// Rows in pairs show which calls each version makes. On a file that can only be written, the low
// run fails at its read with 75, while the normal run ends with 0, because it writes its entry
// without reading. On a read-only file both get past the open and fail at the write.
const FaultCase kFaults[] = {
    {"ReadOnlyFileLow", Setup::kReadOnlyFile, "l", Site::kWrite, 75, kAccess, "maphead.vrx", kFile},
    {"ReadOnlyFileNormal", Setup::kReadOnlyFile, "n", Site::kWrite, 75, kAccess, "maphead.vrx",
     kFile},
    {"WriteOnlyFileLow", Setup::kWriteOnlyFile, "l", Site::kRead, 75, kAccess, "maphead.vrx",
     kFile},
    {"WriteOnlyFileNormal", Setup::kWriteOnlyFile, "n", Site::kNone, 0, "", "maphead.vrx",
     kNormalPatched},
    {"NoAccessFile", Setup::kNoAccessFile, "l", Site::kOpen, 75, kAccess, "maphead.vrx", kFile},
    {"DirectoryInPlace", Setup::kDirectoryInPlace, "l", Site::kOpen, 75, kAccess, "maphead.vrx",
     std::nullopt},
    {"DanglingLink", Setup::kDanglingLink, "l", Site::kOpen, 53, "File not found", "maphead.vrx",
     std::nullopt},
    {"RemovedWorkDir", Setup::kRemovedWorkDir, "l", Site::kOpen, 76, "Path not found",
     "MAPHEAD.VRX", std::nullopt},
    {"InputDirectory", Setup::kInputDirectory, "", Site::kKeyWait, 57, "Device I/O error",
     "MAPHEAD.VRX", std::nullopt},
    {"InputDirectoryWithFile", Setup::kInputDirectoryWithFile, "", Site::kKeyWait, 57,
     "Device I/O error", "maphead.vrx", kFile},
    {"FullFsEmptyFile", Setup::kFullFsEmptyFile, "n", Site::kWrite, 61, "Disk full", "maphead.vrx",
     ""},
    {"FullFsNoFile", Setup::kFullFsNoFile, "l", Site::kWrite, 61, "Disk full", "MAPHEAD.VRX", ""},
    {"FullFsOneByteFile", Setup::kFullFsOneByteFile, "n", Site::kNone, 0, "", "maphead.vrx",
     std::string("\x80\0\x08\0\0\0", 6)},
    {"NoFreeInodes", Setup::kNoFreeInodes, "l", Site::kOpen, 67, "Too many files", "MAPHEAD.VRX",
     std::nullopt},
    {"ReadOnlyMount", Setup::kReadOnlyMount, "l", Site::kWrite, 70, "Permission denied",
     "maphead.vrx", kFile},
    // A read-only file system is a write-protected disk, also for the create.
    {"ReadOnlyMountNoFile", Setup::kReadOnlyMountNoFile, "l", Site::kOpen, 70, "Permission denied",
     "MAPHEAD.VRX", std::nullopt},
    // Only Maphead.VRX, in a directory that may be searched but not listed: the lookup
    // fails, and no second file is created beside the player's.
    {"UnlistableDirectory", Setup::kUnlistableDirectory, "n", Site::kOpen, 75, kAccess,
     "Maphead.VRX", kFile},
    // A file-size limit of 3 bytes: one byte of the entry fits.
    {"SizeLimitFourBytes", Setup::kSizeLimitFourBytes, "n", Site::kWrite, 61, "Disk full",
     "maphead.vrx", std::string("\x80\x81\x08\x83")},
    {"SizeLimitNoFile", Setup::kSizeLimitNoFile, "l", Site::kWrite, 61, "Disk full", "MAPHEAD.VRX",
     std::string(3, '\0')},
    // A named pipe opens for reading and writing, but has no position to read or write at.
    {"FifoInPlaceLow", Setup::kFifoInPlace, "l", Site::kRead, 63, "Bad record number",
     "maphead.vrx", std::nullopt},
    {"FifoInPlaceNormal", Setup::kFifoInPlace, "n", Site::kWrite, 63, "Bad record number",
     "maphead.vrx", std::nullopt},
};

// Has to name each setup for which Prepare mounts a tmpfs. One left out would stop in the mount on
// a machine that cannot do it, instead of being skipped.
bool NeedsTmpfs(Setup setup) {
    return setup == Setup::kFullFsEmptyFile || setup == Setup::kFullFsNoFile ||
           setup == Setup::kFullFsOneByteFile || setup == Setup::kNoFreeInodes ||
           setup == Setup::kReadOnlyMount || setup == Setup::kReadOnlyMountNoFile;
}

// The file is put before the blocks are filled, so that it can still get one. With one byte in it,
// the file already owns a page, and the entry at bytes 2 to 5 fits there: exit 0. An empty file
// owns no page, so the same write ends with 61 and the file stays empty.
void MountFull(const ScratchDir& dir, const std::optional<std::string>& file) {
    MountTmpfs(dir.work(), "size=16k");
    if (file) dir.put("maphead.vrx", *file);
    FillBlocks(dir.work());
}

// Builds the fault on disk at once and returns the options for what the child has to do itself,
// such as removing its working directory. Call it before RunVersw, and for a tmpfs setup only
// where WhyNoTmpfs gave an empty string.
RunOptions Prepare(const FaultCase& c, const ScratchDir& dir) {
    RunOptions options{c.key};
    // Root passes permission checks whatever the mode bits say, so modes such as 0444 or 0000
    // would cause no fault. The child gives up that right when it runs as root; the test process
    // keeps its own.
    options.withoutDacOverride = true;
    switch (c.setup) {
        case Setup::kReadOnlyFile:
            dir.put("maphead.vrx", kFile, 0444);
            break;
        case Setup::kWriteOnlyFile:
            dir.put("maphead.vrx", kFile, 0222);
            break;
        case Setup::kNoAccessFile:
            dir.put("maphead.vrx", kFile, 0000);
            break;
        case Setup::kDirectoryInPlace:
            mkdir(dir.inWork("maphead.vrx").c_str(), 0755);
            break;
        case Setup::kDanglingLink:
            // Nothing named target is made, so the folder holds the name but the open finds no
            // file behind it: 53.
            symlink("target", dir.inWork("maphead.vrx").c_str());
            break;
        case Setup::kRemovedWorkDir:
            options.removeWorkDir = true;
            break;
        case Setup::kInputDirectory:
            options.in = Input::kDirectory;
            break;
        case Setup::kInputDirectoryWithFile:
            options.in = Input::kDirectory;
            dir.put("maphead.vrx", kFile);
            break;
        case Setup::kFullFsEmptyFile:
            MountFull(dir, std::string());
            break;
        case Setup::kFullFsNoFile:
            MountFull(dir, std::nullopt);
            break;
        case Setup::kFullFsOneByteFile:
            MountFull(dir, Pattern(1));
            break;
        case Setup::kNoFreeInodes:
            // Here the inodes run out, not the blocks, so the failure comes as soon as the file is
            // to be created: at the open with 67, not at the write with 61.
            MountTmpfs(dir.work(), "size=16k,nr_inodes=8");
            FillInodes(dir.work());
            break;
        case Setup::kReadOnlyMount:
            MountTmpfs(dir.work(), "size=16k");
            dir.put("maphead.vrx", kFile);
            // The remount comes after the put, since a read-only mount would refuse the file.
            RemountReadOnly(dir.work());
            break;
        case Setup::kReadOnlyMountNoFile:
            MountTmpfs(dir.work(), "size=16k");
            RemountReadOnly(dir.work());
            break;
        case Setup::kUnlistableDirectory:
            dir.put("Maphead.VRX", kFile);
            // Mode 0333 keeps write and search permission and takes away read. A create would
            // therefore succeed here, and the expected 75 shows that the run stops at the failed
            // listing instead.
            chmod(dir.work().c_str(), 0333);
            break;
        case Setup::kSizeLimitFourBytes:
            dir.put("maphead.vrx", Pattern(4));
            options.fileSizeLimit = 3;
            break;
        case Setup::kSizeLimitNoFile:
            options.fileSizeLimit = 3;
            break;
        case Setup::kFifoInPlace:
            mkfifo(dir.inWork("maphead.vrx").c_str(), 0644);
            break;
    }
    return options;
}

// The version line is expected between the open and the first read or write. A case that stops at
// the key wait or at the open therefore has the prompt alone before its report, while
// ReadOnlyFileLow has the prompt and the low memory line.
std::string ResultLine(const FaultCase& c) {
    if (c.site != Site::kRead && c.site != Site::kWrite && c.site != Site::kNone) return "";
    return std::string(c.key) == "l" ? kLowLine : kNormalLine;
}

// The names that the map header file may stand among: the helpers' own files left out.
std::vector<std::string> MapHeaderNames(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const std::string& name : dir.names()) {
        // With position 0, rfind matches at the start of the name or not at all, so a name is
        // dropped for its prefix and not for a match further on.
        if (name.rfind("filler", 0) != 0 && name.rfind("inode", 0) != 0) names.push_back(name);
    }
    return names;
}

// What stands in the file's place and must be left there: its file type.
std::optional<mode_t> KeptInPlace(Setup setup) {
    switch (setup) {
        case Setup::kDirectoryInPlace:
            return S_IFDIR;
        case Setup::kDanglingLink:
            return S_IFLNK;
        case Setup::kFifoInPlace:
            return S_IFIFO;
        default:
            return std::nullopt;
    }
}

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, ReportTheErrorAndLeaveTheFileAsTheFailureLeftIt) {
    const FaultCase& c = GetParam();
    if (NeedsTmpfs(c.setup)) {
        // This check stands before Prepare, which would already try to mount. GTEST_SKIP also
        // leaves the test body, so nothing has been set up at that point.
        const std::string why = WhyNoTmpfs();
        if (!why.empty()) GTEST_SKIP() << why;
    }
    ScratchDir dir;
    const RunOptions options = Prepare(c, dir);

    const RunResult run = RunVersw(dir, options);

    const std::string before = kPrompt + ResultLine(c);
    if (c.site == Site::kNone) {
        EXPECT_EQ(run.out, before);
    } else {
        // The location is not looked at here; the FailingLocation test compares it across cases.
        EXPECT_TRUE(IsReport(run.out, before, c.message, nullptr));
    }
    EXPECT_EQ(run.ending, "exit " + std::to_string(c.error));

    // Asked before c.after, because these rows hold no bytes either and would otherwise reach the
    // last branch, which demands an empty folder.
    if (const std::optional<mode_t> type = KeptInPlace(c.setup)) {
        struct stat st;
        // lstat describes the link itself; stat would follow the dangling link and fail.
        ASSERT_EQ(lstat(dir.inWork(c.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, *type);
        // For the dangling link this also shows that the run did not create the file it points to.
        EXPECT_EQ(MapHeaderNames(dir), std::vector<std::string>{c.file}) << "left in place, alone";
    } else if (c.after) {
        EXPECT_EQ(Hex(dir.get(c.file).value_or("(missing)")), Hex(*c.after));
        EXPECT_EQ(MapHeaderNames(dir), std::vector<std::string>{c.file});
    } else {
        EXPECT_EQ(MapHeaderNames(dir), std::vector<std::string>{}) << "no file may be created";
    }
}

INSTANTIATE_TEST_SUITE_P(RealFaults, Faults, testing::ValuesIn(kFaults), CaseName());

// Finds a row by its name, so the names listed in the FailingLocation test must match kFaults
// exactly. An unknown name ends the whole test program.
const FaultCase& Fault(const std::string& name) {
    for (const FaultCase& c : kFaults) {
        if (name == c.name) return c;
    }
    abort();
}

// Runs a failing case and returns the location that its report names.
Location LocationOf(const FaultCase& c) {
    // A new folder for each call, so that a second run of the same case starts from the same state
    // as the first.
    ScratchDir dir;
    const RunOptions options = Prepare(c, dir);
    const RunResult run = RunVersw(dir, options);
    Location where;
    // An ASSERT macro cannot stand here, as it needs a function that returns void. After a
    // mismatch the test goes on with whatever location is stored.
    EXPECT_TRUE(IsReport(run.out, kPrompt + ResultLine(c), c.message, &where)) << c.name;
    return where;
}

// Collects the reported offsets by call site and the bases in one set. The offsets must repeat
// from run to run, while the bases may differ, since the loader can place the program elsewhere
// each time.
TEST(FailingLocation, HasOneOffsetPerCallSiteTheSameInEveryRun) {
    // These names cover all four failing sites. The write has both a low and a normal case, so the
    // two versions must report the same offset for it.
    std::vector<std::string> names = {
        "DirectoryInPlace",   "DanglingLink",     "NoAccessFile",
        "RemovedWorkDir",     "WriteOnlyFileLow", "ReadOnlyFileLow",
        "ReadOnlyFileNormal", "InputDirectory",   "InputDirectoryWithFile"};
    if (WhyNoTmpfs().empty()) {
        names.push_back("FullFsEmptyFile");
        names.push_back("ReadOnlyMount");
    }
    std::map<Site, std::set<std::string>> offsets;
    std::set<std::string> bases;
    for (const std::string& name : names) {
        // Two runs for each case, so that an offset which changes between runs leaves two entries
        // in its site's set.
        for (int run = 0; run < 2; ++run) {
            const Location where = LocationOf(Fault(name));
            offsets[Fault(name).site].insert(where.offset);
            bases.insert(where.base);
        }
    }
    // The segment is the 64 KiB page that holds the main routine: where the
    // loader places it, it is never 0000 in every run.
    EXPECT_NE(bases, std::set<std::string>{"0000"}) << "the segment is missing";
    std::set<std::string> distinct;
    for (const auto& [site, found] : offsets) {
        EXPECT_EQ(found.size(), 1u) << "site " << static_cast<int>(site) << " has offsets "
                                    << testing::PrintToString(found);
        distinct.insert(found.begin(), found.end());
    }
    // With four sites seen, four different offsets must remain. If the open and the read shared
    // one, distinct would hold three.
    EXPECT_EQ(distinct.size(), offsets.size())
        << "the key wait, the open, the read and the write need offsets of their own: "
        << testing::PrintToString(offsets);
}

}  // namespace
