#include "module/core/rounding.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavro {

namespace {

// CPython's float.__round__ returns x itself for more places than this.
constexpr std::size_t most_digits = 323;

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
    return std::strtod(ascii.c_str(), nullptr);
}

double python_round(double x, std::size_t ndigits) {
    if (!std::isfinite(x) || x == 0.0 || ndigits > most_digits)
        return x;
    // printf's conversion is exact and rounds half to even on the binary
    // value, which is what CPython's dtoa-based round does.
    int places = static_cast<int>(ndigits);
    int size = std::snprintf(nullptr, 0, "%.*f", places, x);
    std::vector<char> text(static_cast<std::size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", places, x);
    return std::strtod(text.data(), nullptr);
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
