#include "module/core/float_text.hpp"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace tavro {

namespace {

// The shortest round-trip digits of a finite, non-zero |x| and the decimal
// exponent of the first digit: x = d.ddd × 10^exponent.
void shortest_digits(double x, std::string &digits, int &exponent) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    std::size_t e = text.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    exponent = std::atoi(text.c_str() + e + 1);
}

// Digits with the decimal point after the first `point` of them, padded with
// zeros on either side, and at least one digit behind the point.
std::string lay_out(const std::string &sign, const std::string &digits, int point) {
    if (point <= 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    std::size_t whole = static_cast<std::size_t>(point);
    if (whole >= digits.size())
        return sign + digits + std::string(whole - digits.size(), '0') + ".0";
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace

std::string python_float_text(double x) {
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";
    std::string sign = std::signbit(x) ? "-" : "";
    if (x == 0)
        return sign + "0.0";

    std::string digits;
    int exponent;
    shortest_digits(x, digits, exponent);
    // repr() switches to the exponent form outside 1e-4 <= |x| < 1e16.
    int point = exponent + 1; // digits before the decimal point
    if (point <= -4 || point > 16) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        char tail[16];
        int magnitude = exponent < 0 ? -exponent : exponent;
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', magnitude);
        return text + tail;
    }
    return lay_out(sign, digits, point);
}

std::string positional(const std::string &float_text) {
    std::size_t e = float_text.find('e');
    if (e == std::string::npos)
        return float_text;
    std::string sign, digits;
    std::size_t at = 0;
    if (float_text[0] == '-') {
        sign = "-";
        at = 1;
    }
    int point = 0;
    bool seen_point = false;
    for (std::size_t i = at; i < e; ++i) {
        if (float_text[i] == '.') {
            seen_point = true;
            continue;
        }
        digits += float_text[i];
        if (!seen_point)
            ++point;
    }
    point += std::atoi(float_text.c_str() + e + 1);
    return lay_out(sign, digits, point);
}

} // namespace tavro
