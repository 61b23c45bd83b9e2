// The two reversible encodings of a stored password, on code points.
//
// They hide a password from a glance at the host's settings, nothing more:
// anyone who has the module can decode them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro::login {

// Every constant of the encodings. Changing any of them makes texts stored
// under the old values decode to something else.
struct EncodingConstants {
    // Indices below bound 1 are class 1, below bound 2 class 2, below bound 3
    // class 3; every later index is class 4.
    static constexpr std::array<std::size_t, 3> class_bounds = {2, 4, 7};
    // Where the four key digits stand in the seven-digit key, in the order
    // they are taken. The last position comes first, so a key shorter than
    // seven characters fails before any digit is examined.
    static constexpr std::array<std::size_t, 4> key_positions = {6, 1, 4, 3};
    static constexpr std::array<int, 4> class_addends = {3, 1, 4, 2};
    static constexpr std::array<int, 4> class_factors = {3, 2, 5, 4};
    static constexpr std::size_t key_length = 7;
    static constexpr long key_low = 1000000;
    static constexpr long key_high = 9999999;
};

constexpr char32_t last_code_point = 0x10FFFF;

// The position class (0 to 3) of a character's index.
constexpr int position_class(std::size_t index) {
    const auto &bounds = EncodingConstants::class_bounds;
    return index < bounds[0] ? 0 : index < bounds[1] ? 1 : index < bounds[2] ? 2 : 3;
}

using KeyDigits = std::array<int, 4>;

enum class Direction { encode, decode };

// One character of the keyed pair: classes 1 and 3 shift down when encoding,
// classes 2 and 4 up, and decoding undoes it. The result may lie outside the
// code-point range; the caller decides what that means.
constexpr std::int64_t keyed(std::int64_t point, std::size_t index, const KeyDigits &key, Direction direction) {
    int cls = position_class(index);
    std::int64_t shift = std::int64_t{key[cls]} + EncodingConstants::class_addends[cls];
    bool down = (cls % 2 == 0) == (direction == Direction::encode);
    return down ? point - shift : point + shift;
}

// One character of the keyless pair: a product when encoding, the truncated
// quotient when decoding.
constexpr std::int64_t keyless(std::int64_t point, std::size_t index, Direction direction) {
    std::int64_t factor = EncodingConstants::class_factors[position_class(index)];
    return direction == Direction::encode ? point * factor : point / factor;
}

constexpr bool is_code_point(std::int64_t value) { return value >= 0 && value <= last_code_point; }

// Encodes or decodes `count` code points of `in` into `out` (which may be
// `in`). Returns the number written: short of `count` where a result left the
// code-point range.
std::size_t transform_keyed(const char32_t *in, std::size_t count, const KeyDigits &key, Direction direction,
                            char32_t *out);
std::size_t transform_keyless(const char32_t *in, std::size_t count, Direction direction, char32_t *out);

} // namespace tavro::login
