// pack_com STUB IMAGE OUTPUT: packs a flat .COM image behind the unpacking
// stub (unpack_stub.S). A build tool that runs on the build machine.
//
// The packed data is LZSS, as the stub reads it: a flag byte for each 8
// items, lowest bit first; a set bit is a literal byte, a clear bit a match
// of two bytes, low byte first: bits 0-11 the distance back minus 1, bits
// 12-15 the length minus 3. The parse is optimal for this format.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kWindow = 4096;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
constexpr size_t kLiteralBits = 9;
constexpr size_t kMatchBits = 17;
// Offsets of the stub's two words, counted from the start of the file.
constexpr size_t kUnpackedSizeAt = 2;
constexpr size_t kFileSizeAt = 4;
constexpr size_t kLargestFile = 0xFF00 - 0x100;

using Bytes = std::vector<uint8_t>;

bool read_file(const char* path, Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

struct Match {
    size_t length;
    size_t distance;
};

// The longest match for each position, the nearest one where several are
// as long.
std::vector<Match> longest_matches(const Bytes& data) {
    std::vector<Match> matches(data.size(), Match{0, 0});
    for (size_t i = 0; i < data.size(); ++i) {
        const size_t start = i > kWindow ? i - kWindow : 0;
        for (size_t j = i; j-- > start;) {
            size_t length = 0;
            while (length < kMaxMatch && i + length < data.size() &&
                   data[j + length] == data[i + length]) {
                ++length;
            }
            if (length > matches[i].length) matches[i] = Match{length, i - j};
            if (length == kMaxMatch) break;
        }
    }
    return matches;
}

// For each position, the length of the item that starts there in the
// cheapest encoding of the rest (1: a literal).
std::vector<size_t> cheapest_parse(const Bytes& data, const std::vector<Match>& matches) {
    const size_t n = data.size();
    std::vector<size_t> cost(n + 1, 0);
    std::vector<size_t> step(n, 1);
    for (size_t i = n; i-- > 0;) {
        cost[i] = kLiteralBits + cost[i + 1];
        for (size_t length = kMinMatch; length <= matches[i].length; ++length) {
            const size_t with_match = kMatchBits + cost[i + length];
            if (with_match < cost[i]) {
                cost[i] = with_match;
                step[i] = length;
            }
        }
    }
    return step;
}

Bytes pack(const Bytes& data) {
    const std::vector<Match> matches = longest_matches(data);
    const std::vector<size_t> step = cheapest_parse(data, matches);
    Bytes out;
    size_t flag_at = 0;
    unsigned items = 8;
    for (size_t i = 0; i < data.size();) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (step[i] == 1) {
            out[flag_at] = static_cast<uint8_t>(out[flag_at] | 1u << items);
            out.push_back(data[i]);
            i += 1;
        } else {
            const size_t word = (matches[i].distance - 1) | (step[i] - kMinMatch) << 12;
            out.push_back(static_cast<uint8_t>(word & 0xFF));
            out.push_back(static_cast<uint8_t>(word >> 8));
            i += step[i];
        }
        ++items;
    }
    return out;
}

void put_word(Bytes* bytes, size_t at, size_t value) {
    (*bytes)[at] = static_cast<uint8_t>(value & 0xFF);
    (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pack_com STUB IMAGE OUTPUT\n");
        return 2;
    }
    Bytes stub, image;
    if (!read_file(argv[1], &stub) || !read_file(argv[2], &image) || stub.size() < 6) {
        std::fprintf(stderr, "pack_com: cannot read the stub or the image\n");
        return 1;
    }
    Bytes file = stub;
    const Bytes packed = pack(image);
    file.insert(file.end(), packed.begin(), packed.end());
    // The stub moves the file above the unpacked image: both must fit.
    if (image.size() + file.size() > kLargestFile) {
        std::fprintf(stderr, "pack_com: the image is too large to unpack in one segment\n");
        return 1;
    }
    put_word(&file, kUnpackedSizeAt, image.size());
    put_word(&file, kFileSizeAt, file.size());
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "pack_com: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("pack_com: %zu bytes packed into %zu\n", image.size(), file.size());
    return 0;
}
