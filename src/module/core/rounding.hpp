// Half-up rounding of a number by its decimal text, as zel_round does it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tavro {

// The text of a number cut after the `places`-th character behind its first
// point, as if `places` zeros had been appended first: `kept` is everything
// up to the cut, `next` the character right after it.
struct DecimalCut {
    std::u32string kept;
    char32_t next;
};

// None when the text holds no point (a whole number).
std::optional<DecimalCut> cut_after_point(const std::u32string &text, std::size_t places);

// float() of a plain decimal text made of ASCII digits, one optional point and
// an optional leading minus; None for any other text.
std::optional<double> parse_plain_decimal(const std::u32string &text);

// `kept`, raised by 1/10**places when `round_up`, then cleared of the
// addition's binary remainder by Python's round(x, places).
double round_half_up(double kept, bool round_up, std::size_t places);

// Python's round(x, ndigits) of a float for ndigits >= 0, correctly rounded.
double python_round(double x, std::size_t ndigits);

} // namespace tavro
