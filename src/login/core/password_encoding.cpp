/*
 * Runs the header's per-character formulas over a whole buffer. Both public functions pass their
 * formula to one shared loop, which stops at the first result that is no code point.
 */
#include "login/core/password_encoding.hpp"

namespace tavro::login {

namespace {

template <class Step>
std::size_t transform(const char32_t *in, std::size_t count, char32_t *out, Step step) {
    for (std::size_t index = 0; index < count; ++index) {
        std::int64_t point = step(static_cast<std::int64_t>(in[index]), index);
        // Tested before the write: on a stop, out[index] and what follows stay untouched, while
        // earlier elements are already transformed.
        if (!is_code_point(point))
            return index;
        out[index] = static_cast<char32_t>(point);
    }
    return count;
}

} // namespace

std::size_t transform_keyed(const char32_t *in, std::size_t count, const KeyDigits &key, Direction direction,
                            char32_t *out) {
    return transform(in, count, out,
                     [&](std::int64_t point, std::size_t index) { return keyed(point, index, key, direction); });
}

std::size_t transform_keyless(const char32_t *in, std::size_t count, Direction direction, char32_t *out) {
    return transform(in, count, out,
                     [&](std::int64_t point, std::size_t index) { return keyless(point, index, direction); });
}

} // namespace tavro::login
