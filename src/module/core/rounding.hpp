// Half-up rounding of a number by its decimal text, as zel_round does it.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

namespace tavro {

// The text of a number cut after the `places`-th character behind its first
// point, as if `places` zeros had been appended first: the first `kept`
// characters stay, `next` is the character right after the cut.
struct DecimalCut {
    std::size_t kept;
    char32_t next;
};

// None when the text holds no point (a whole number). `Text` is a string of
// any character type: a float's ASCII text or the code points of any str().
template <class Text>
std::optional<DecimalCut> cut_after_point(const Text &text, std::size_t places) {
    std::size_t point = text.find('.');
    if (point == Text::npos)
        return std::nullopt;
    // The appended zeros change neither the value of what is kept nor, past
    // the end of the text, the next character: they stay virtual.
    std::size_t end = point + 1 + places;
    if (end >= text.size())
        return DecimalCut{text.size(), U'0'};
    return DecimalCut{end, static_cast<char32_t>(text[end])};
}

// float() of the first `length` characters when they are a plain decimal
// text: ASCII digits, one optional point and an optional leading minus;
// None for any other text.
template <class Text>
std::optional<double> parse_plain_decimal(const Text &text, std::size_t length) {
    char ascii[64];
    if (length == 0 || length > sizeof ascii)
        return std::nullopt;
    bool point = false, digit = false;
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (c >= U'0' && c <= U'9')
            digit = true;
        else if (c == U'.' && !point)
            point = true;
        else if (!(c == U'-' && i == 0))
            return std::nullopt;
        ascii[i] = static_cast<char>(c);
    }
    if (!digit)
        return std::nullopt;
    // from_chars, unlike strtod, ignores the C locale's decimal point, as
    // float() does.
    double value;
    auto result = std::from_chars(ascii, ascii + length, value);
    if (result.ec != std::errc() || result.ptr != ascii + length)
        return std::nullopt;
    return value;
}

// `kept`, raised by 1/10**places when `round_up`, then cleared of the
// addition's binary remainder by Python's round(x, places).
double round_half_up(double kept, bool round_up, std::size_t places);

// Python's round(x, ndigits) of a float for ndigits >= 0, correctly rounded.
double python_round(double x, std::size_t ndigits);

// zel_round of a float that is not below 0 (nan included): the text of `v`
// decides, as for any other number; inf and nan come back unchanged.
double zel_round_float(double v, std::size_t places);

} // namespace tavro
