#include "module/core/rounding.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tavro {

namespace {

// CPython's float.__round__ returns x itself for more places than this.
constexpr std::size_t most_digits = 323;

// The longest fixed text of a double with that many places: a minus, 309
// digits of DBL_MAX, the point and 323 decimals.
constexpr std::size_t max_fixed_text = 1 + 309 + 1 + most_digits;

} // namespace

std::optional<DecimalCut> cut_after_point(const std::u32string &text, std::size_t places) {
    std::size_t point = text.find(U'.');
    if (point == std::u32string::npos)
        return std::nullopt;
    // The appended zeros change neither the value of what is kept nor, past
    // the end of the text, the next character: they stay virtual.
    std::size_t end = point + 1 + places;
    if (end >= text.size())
        return DecimalCut{text, U'0'};
    return DecimalCut{text.substr(0, end), text[end]};
}

std::optional<double> parse_plain_decimal(const std::u32string &text) {
    std::string ascii;
    bool point = false, digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= U'0' && c <= U'9')
            digit = true;
        else if (c == U'.' && !point)
            point = true;
        else if (!(c == U'-' && i == 0))
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    if (!digit)
        return std::nullopt;
    // from_chars, unlike strtod, ignores the C locale's decimal point, as
    // float() does. Out of range, float() gives inf or 0: left to the caller.
    double value;
    const char *end = ascii.data() + ascii.size();
    auto result = std::from_chars(ascii.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

double python_round(double x, std::size_t ndigits) {
    if (!std::isfinite(x) || x == 0.0 || ndigits > most_digits)
        return x;
    // to_chars is exact and rounds half to even on the binary value, as
    // CPython's dtoa-based round does; unlike printf it depends neither on the
    // C locale nor on the C runtime's version.
    char text[max_fixed_text];
    auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, static_cast<int>(ndigits));
    double rounded = x;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

double round_half_up(double kept, bool round_up, std::size_t places) {
    double result = kept;
    if (round_up) {
        // 1/10**places, correctly rounded as Python's true division gives it.
        std::string unit = "1e-" + std::to_string(places);
        result = kept + std::strtod(unit.c_str(), nullptr);
    }
    return python_round(result, places);
}

} // namespace tavro
