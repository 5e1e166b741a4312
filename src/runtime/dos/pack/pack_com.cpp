// pack_com STUB IMAGE OUTPUT: packs a flat .COM image behind the unpacking
// stub (unpack_stub.S). A build tool that runs on the build machine.
//
// The packed data mixes bytes and bits, as the stub reads them; the bits
// come in bytes of their own, highest bit first, each placed where the
// unpacker runs out of bits. Each item starts with a bit: 1, a literal byte
// follows; 0, a match: its length minus 1 and the distance back minus 1,
// shifted right by 8, plus 1, as interleaved Elias gamma codes (0 and a bit
// for every bit of the value below its highest one, then 1), then the low 8
// bits of the distance back minus 1 as a byte. The parse is optimal for
// this format.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kWindow = 8192;
constexpr size_t kMinMatch = 2;
constexpr size_t kMaxMatch = 255;
constexpr size_t kLiteralBits = 9;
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

size_t gamma_bits(size_t value) {
    size_t width = 0;
    while ((value >> width) > 1) ++width;
    return 2 * width + 1;
}

size_t match_bits(size_t length, size_t distance) {
    return 1 + gamma_bits(length - 1) + gamma_bits(((distance - 1) >> 8) + 1) + 8;
}

// For each position and each match length, the nearest distance at which
// the bytes repeat that long (0: none).
std::vector<std::vector<size_t>> nearest_distances(const Bytes& data) {
    std::vector<std::vector<size_t>> distances(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        std::vector<size_t>& by_length = distances[i];
        const size_t start = i > kWindow ? i - kWindow : 0;
        for (size_t j = i; j-- > start;) {
            size_t length = 0;
            while (length < kMaxMatch && i + length < data.size() &&
                   data[j + length] == data[i + length]) {
                ++length;
            }
            while (by_length.size() <= length) by_length.push_back(i - j);
            if (length == kMaxMatch) break;
        }
    }
    return distances;
}

struct Step {
    size_t length;  // 1: a literal
    size_t distance;
};

// The item that starts at each position in the cheapest encoding of the rest.
std::vector<Step> cheapest_parse(const Bytes& data,
                                 const std::vector<std::vector<size_t>>& distances) {
    const size_t n = data.size();
    std::vector<size_t> cost(n + 1, 0);
    std::vector<Step> steps(n, Step{1, 0});
    for (size_t i = n; i-- > 0;) {
        cost[i] = kLiteralBits + cost[i + 1];
        const std::vector<size_t>& by_length = distances[i];
        for (size_t length = kMinMatch; length < by_length.size(); ++length) {
            const size_t with_match = match_bits(length, by_length[length]) + cost[i + length];
            if (with_match < cost[i]) {
                cost[i] = with_match;
                steps[i] = Step{length, by_length[length]};
            }
        }
    }
    return steps;
}

class Writer {
  public:
    void bit(unsigned value) {
        if (bits_left_ == 0) {
            bits_at_ = out_.size();
            out_.push_back(0);
            bits_left_ = 8;
        }
        --bits_left_;
        if (value != 0) out_[bits_at_] = static_cast<uint8_t>(out_[bits_at_] | 1u << bits_left_);
    }
    void gamma(size_t value) {
        size_t width = 0;
        while ((value >> width) > 1) ++width;
        while (width-- > 0) {
            bit(0);
            bit(static_cast<unsigned>((value >> width) & 1));
        }
        bit(1);
    }
    void byte(uint8_t value) { out_.push_back(value); }
    const Bytes& bytes() const { return out_; }

  private:
    Bytes out_;
    size_t bits_at_ = 0;
    unsigned bits_left_ = 0;
};

Bytes pack(const Bytes& data) {
    const std::vector<Step> steps = cheapest_parse(data, nearest_distances(data));
    Writer out;
    for (size_t i = 0; i < data.size(); i += steps[i].length) {
        const Step& step = steps[i];
        if (step.length == 1) {
            out.bit(1);
            out.byte(data[i]);
        } else {
            out.bit(0);
            out.gamma(step.length - 1);
            out.gamma(((step.distance - 1) >> 8) + 1);
            out.byte(static_cast<uint8_t>((step.distance - 1) & 0xFF));
        }
    }
    return out.bytes();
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
