#pragma once
// The hashes a recording's checksums are made of: a running 64-bit hash fed with field
// values without building their JSON (FieldCodec::Hash), and FNV-1a over text (object
// paths and field keys). The same in every run of a build; a recording written by one
// build replays its checksums only on a build that hashes the same way.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace engine {

// A running 64-bit hash of field values, fed without building their JSON (a recording's
// checksums hash the whole state once a second). The same in every run of a build.
inline uint64_t HashMix(uint64_t h, uint64_t v) {
    v *= 0x9e3779b97f4a7c15ull;
    h = (h ^ v ^ (v >> 32)) * 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}
// Numbers hash as doubles, the way they are written: -0 as 0, every NaN as one (JSON
// writes both alike).
inline uint64_t HashNumber(uint64_t h, double v) {
    if (v == 0) v = 0;
    if (v != v) v = std::numeric_limits<double>::quiet_NaN();
    return HashMix(h, std::bit_cast<uint64_t>(v));
}
inline uint64_t HashText(uint64_t h, std::string_view text) {
    h = HashMix(h, text.size());
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        h = HashMix(h, w);
    }
    if (i < text.size()) {
        uint64_t w = 0;
        std::memcpy(&w, text.data() + i, text.size() - i);
        h = HashMix(h, w);
    }
    return h;
}

// The bytes of a plain value (at most a few words: a number, a vector, a colour).
inline uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    h = HashMix(h, size);
    for (; size >= 8; size -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = HashMix(h, w);
    }
    if (size) {
        uint64_t w = 0;
        std::memcpy(&w, p, size);
        h = HashMix(h, w);
    }
    return h;
}

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
inline uint64_t Fnv(uint64_t h, std::string_view text) {
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace engine
