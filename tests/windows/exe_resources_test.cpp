// What versw.exe says of itself to Windows: the manifest and the version
// resource in its resource section, read from the built file as the loader
// and Explorer read them.
#include <gtest/gtest.h>
#include <stdint.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace {

// Checks a built PE executable without any Windows API. PeFile reads the whole file into memory,
// finds the .rsrc section once in its constructor, and then walks the three-level resource tree on
// request. The manifest test searches the returned bytes as plain text, while the version test
// hands them to VersionReader, whose recursion over nested blocks fills a VersionInfo. Both
// readers get their numbers from the same bounded little-endian functions, so a truncated input
// yields zeros.
constexpr uint32_t kVersionType = 16;   // RT_VERSION
constexpr uint32_t kManifestType = 24;  // RT_MANIFEST
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

// The Windows releases that the manifest names, Vista to 11.
const char* const kSupportedOs[] = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};

// Little-endian numbers in a file's bytes; 0 past the end.
uint16_t Little16(const std::string& bytes, size_t at) {
    if (at + 2 > bytes.size()) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint32_t Little32(const std::string& bytes, size_t at) {
    // The low half comes first: bytes 34 12 78 56 give 0x1234 | 0x5678 << 16 = 0x56781234.
    return Little16(bytes, at) | static_cast<uint32_t>(Little16(bytes, at + 2)) << 16;
}

class PeFile {
  public:
    // A file that cannot be opened leaves bytes_ empty, so the section search stops at its length
    // check and HasResources() is false.
    explicit PeFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        FindResourceSection();
    }

    bool HasResources() const { return rsrc_size_ != 0; }

    // The data of the first resource of `type` (its first name, its first
    // language), or nothing.
    std::optional<std::string> Resource(uint32_t type) const {
        std::optional<uint32_t> entry = Entry(0, type);
        if (!entry || !IsDirectory(*entry)) return std::nullopt;
        // The high bit is only the directory mark and must be cleared to get the offset:
        // 0x80000030 means the directory at 0x30 from the section's start.
        entry = FirstEntry(*entry & 0x7FFFFFFF);
        if (!entry || !IsDirectory(*entry)) return std::nullopt;
        entry = FirstEntry(*entry & 0x7FFFFFFF);
        if (!entry || IsDirectory(*entry)) return std::nullopt;
        const size_t leaf = rsrc_offset_ + *entry;
        const uint32_t rva = U32(leaf);
        const uint32_t size = U32(leaf + 4);
        // The leaf gives an address in the loaded image, not in the file. With the section at
        // address 0x5000 and file offset 0x2400, data at 0x5060 is read from 0x2460. Testing the
        // lower bound first keeps the unsigned subtraction from wrapping.
        if (rva < rsrc_rva_ || rva - rsrc_rva_ + size > rsrc_size_) return std::nullopt;
        return bytes_.substr(rsrc_offset_ + (rva - rsrc_rva_), size);
    }

  private:
    uint16_t U16(size_t at) const { return Little16(bytes_, at); }
    uint32_t U32(size_t at) const { return Little32(bytes_, at); }
    static bool IsDirectory(uint32_t offset) { return (offset & 0x80000000) != 0; }

    void FindResourceSection() {
        if (bytes_.size() < 0x40 || bytes_.compare(0, 2, "MZ") != 0) return;
        const size_t pe = U32(0x3C);
        // The length is given because the signature holds NULs; without it the string would end
        // after "PE".
        if (bytes_.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return;
        const uint16_t sections = U16(pe + 6);
        // The section table follows the 4-byte signature, the 20-byte file header and the optional
        // header, whose size is the field at pe + 20.
        const size_t table = pe + 24 + U16(pe + 20);
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t section = table + 40u * i;
            if (bytes_.compare(section, 8, std::string(".rsrc\0\0\0", 8)) != 0) continue;
            rsrc_rva_ = U32(section + 12);
            rsrc_size_ = U32(section + 16);
            rsrc_offset_ = U32(section + 20);
            // A section that runs past the end of the file counts as absent, since a size of 0 is
            // what HasResources() tests.
            if (rsrc_offset_ + rsrc_size_ > bytes_.size()) rsrc_size_ = 0;
        }
    }

    // The entry of `id` in the directory at `directory`, its offset word.
    std::optional<uint32_t> Entry(uint32_t directory, uint32_t id) const {
        const size_t at = rsrc_offset_ + directory;
        // A directory counts its named and its numbered entries separately, but they lie in one
        // array after the 16-byte header, so the sum covers both.
        const unsigned count = U16(at + 12) + U16(at + 14);
        for (unsigned i = 0; i < count; ++i) {
            const size_t entry = at + 16 + 8u * i;
            if (U32(entry) == id) return U32(entry + 4);
        }
        return std::nullopt;
    }
    std::optional<uint32_t> FirstEntry(uint32_t directory) const {
        const size_t at = rsrc_offset_ + directory;
        if (U16(at + 12) + U16(at + 14) == 0) return std::nullopt;
        return U32(at + 16 + 4);
    }

    std::string bytes_;
    size_t rsrc_offset_ = 0;
    uint32_t rsrc_rva_ = 0;
    uint32_t rsrc_size_ = 0;
};

// The version resource: its fixed part and the strings of its string table.
struct VersionInfo {
    uint32_t signature = 0;
    uint32_t file_version_ms = 0;
    uint32_t file_version_ls = 0;
    uint32_t product_version_ms = 0;
    uint32_t product_version_ls = 0;
    std::map<std::string, std::string> strings;
};

class VersionReader {
  public:
    explicit VersionReader(const std::string& data) : data_(data) {}

    VersionInfo Read() {
        VersionInfo info;
        Block(0, data_.size(), &info, 0);
        return info;
    }

  private:
    uint16_t U16(size_t at) const { return Little16(data_, at); }
    uint32_t U32(size_t at) const { return Little32(data_, at); }
    // Keys, values and blocks are padded to 4 bytes, counted from the start of the resource: 30
    // becomes 32, and 32 stays.
    static size_t Aligned(size_t at) { return (at + 3) & ~static_cast<size_t>(3); }

    // UTF-16 up to its NUL, as ASCII (the texts here are all ASCII);
    // `end` gets the offset after the NUL.
    std::string Text(size_t at, size_t limit, size_t* end) const {
        std::string text;
        while (at + 2 <= limit && U16(at) != 0) {
            text.push_back(static_cast<char>(U16(at)));
            at += 2;
        }
        *end = at + 2;
        return text;
    }

    // One block: length, value length, type (1: text), key, value, children.
    void Block(size_t at, size_t limit, VersionInfo* info, int depth) {
        while (at + 6 <= limit) {
            const size_t length = U16(at);
            // A length below the 6-byte header ends the walk; a length of 0 would otherwise never
            // move it forward.
            if (length < 6 || at + length > limit) return;
            const size_t value_units = U16(at + 2);
            const bool text = U16(at + 4) == 1;
            size_t after_key = 0;
            const std::string key = Text(at + 6, at + length, &after_key);
            const size_t value = Aligned(after_key);
            // The value length counts UTF-16 units for text and bytes for binary data, so a text
            // value of 6 units takes 12 bytes.
            const size_t value_bytes = text ? value_units * 2 : value_units;
            // Only the root block carries the fixed part, which is 52 bytes long; a shorter value
            // leaves the fields at 0 and the signature check fails.
            if (depth == 0 && value_bytes >= 52) {
                info->signature = U32(value);
                info->file_version_ms = U32(value + 8);
                info->file_version_ls = U32(value + 12);
                info->product_version_ms = U32(value + 16);
                info->product_version_ls = U32(value + 20);
            }
            // Depth 3 is where the strings lie: root, StringFileInfo, string table, string. A key
            // that occurs again replaces the earlier text.
            if (text && value_units > 0 && depth == 3) {
                size_t ignored = 0;
                info->strings[key] = Text(value, value + value_bytes, &ignored);
            }
            // Children start after the padded value and are limited to this block's length, so
            // they cannot run into its siblings.
            Block(Aligned(value + value_bytes), at + length, info, depth + 1);
            at = Aligned(at + length);
        }
    }

    // Only a reference is kept, so the resource's bytes must outlive the reader.
    const std::string& data_;
};

// Packs two 16-bit parts into one word: 1 and 2 give 0x00010002.
uint32_t High(int major, int minor) {
    return static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(minor);
}

TEST(VerswExe, CarriesAManifestForVistaTo11ThatRunsAsInvoker) {
    const PeFile exe(VERSW_EXE);
    ASSERT_TRUE(exe.HasResources()) << "no .rsrc section";
    const std::optional<std::string> manifest = exe.Resource(kManifestType);
    ASSERT_TRUE(manifest.has_value()) << "no manifest";
    for (const char* os : kSupportedOs) {
        EXPECT_NE(manifest->find(std::string("<supportedOS Id=\"") + os + "\"/>"),
                  std::string::npos)
            << os;
    }
    EXPECT_NE(manifest->find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos);
    // A manifest version has four parts, so 1.2.3 is looked for as 1.2.3.0.
    EXPECT_NE(manifest->find(std::string("version=\"") + VERSW_VERSION + ".0\""),
              std::string::npos);
    EXPECT_NE(manifest->find("processorArchitecture=\"amd64\""), std::string::npos);
}

TEST(VerswExe, CarriesTheProjectsVersionAndItsNames) {
    const PeFile exe(VERSW_EXE);
    const std::optional<std::string> data = exe.Resource(kVersionType);
    ASSERT_TRUE(data.has_value()) << "no version resource";
    const VersionInfo info = VersionReader(*data).Read();
    EXPECT_EQ(info.signature, kFixedInfoSignature);
    EXPECT_EQ(info.file_version_ms, High(VERSW_VERSION_MAJOR, VERSW_VERSION_MINOR));
    // The patch number sits in the high half and the fourth part is 0: patch 3 gives 0x00030000.
    EXPECT_EQ(info.file_version_ls, High(VERSW_VERSION_PATCH, 0));
    EXPECT_EQ(info.product_version_ms, info.file_version_ms);
    EXPECT_EQ(info.product_version_ls, info.file_version_ls);
    const std::map<std::string, std::string> expected = {
        {"CompanyName", "the versw developers"},
        {"FileDescription", "versw: choose the version of the mod"},
        {"FileVersion", VERSW_VERSION},
        {"InternalName", "versw"},
        {"LegalCopyright", "Copyright (c) 2026 the versw developers, MIT License"},
        {"OriginalFilename", "versw.exe"},
        {"ProductName", "versw"},
        {"ProductVersion", VERSW_VERSION},
    };
    // Comparing whole maps also fails on a string that is not in the list, not just on a missing
    // or different one.
    EXPECT_EQ(info.strings, expected);
}

}  // namespace
