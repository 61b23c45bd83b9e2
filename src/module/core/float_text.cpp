/*
 * Converts doubles to Python-style text and rewrites such text without its exponent, by moving
 * digits rather than by arithmetic. Both writers reduce the number to bare digits and a count of
 * digits before the point, which may be zero or negative, and share one layout step. The rewriting
 * function expects well-formed float text, so text of uncertain origin goes through the
 * exponent-form test first.
 */
#include "module/core/float_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tavro {

namespace {

// Appends `count` digits with the decimal point after the first `point` of
// them, padded with zeros on either side, and at least one digit behind the
// point.
void lay_out(std::string &text, const char *digits, std::size_t count, int point) {
    // Digits "15" with point -4 give "0.", four zeros, then "15": 0.000015.
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text.append(digits, count);
        return;
    }
    std::size_t whole = static_cast<std::size_t>(point);
    // The single digit "1" with point 17 gets sixteen zeros and then ".0", the text of 1e+16.
    if (whole >= count) {
        text.append(digits, count);
        text.append(whole - count, '0');
        text += ".0";
        return;
    }
    text.append(digits, whole);
    text += '.';
    text.append(digits + whole, count - whole);
}

// The decimal exponent written after an "e", with or without its "+".
int exponent_of(const char *first, const char *last) {
    // from_chars accepts a leading minus but not a plus, so the plus is skipped first.
    if (first < last && *first == '+')
        ++first;
    int exponent = 0;
    std::from_chars(first, last, exponent);
    return exponent;
}

} // namespace

std::string python_float_text(double x) {
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";
    // -0.0 compares equal to 0, so only the sign bit can tell the two apart.
    if (x == 0)
        return std::signbit(x) ? "-0.0" : "0.0";

    // The shortest digits that read back as x: d.ddd × 10^exponent.
    char buffer[32];
    // The sign is kept out of the digits and added from the sign bit later; a shortest form has at
    // most 17 digits, which fit in `digits`.
    char *end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific).ptr;
    char *e = std::find(buffer, end, 'e');
    char digits[20];
    std::size_t count = 0;
    for (char *c = buffer; c < e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = exponent_of(e + 1, end);

    std::string text;
    text.reserve(32);
    if (std::signbit(x))
        text += '-';
    int point = exponent + 1; // digits before the decimal point
    // repr() switches to the exponent form outside 1e-4 <= |x| < 1e16.
    if (point > -4 && point <= 16) {
        lay_out(text, digits, count, point);
        return text;
    }
    text += digits[0];
    if (count > 1) {
        text += '.';
        text.append(digits + 1, count - 1);
    }
    int magnitude = std::abs(exponent);
    text += exponent < 0 ? "e-" : "e+";
    // Python writes at least two exponent digits: "1e-05", but "1e+300".
    if (magnitude < 10)
        text += '0';
    text += std::to_string(magnitude);
    return text;
}

std::string positional(const std::string &float_text) {
    // "inf" and "nan" hold no "e" either and come back as they are.
    std::size_t e = float_text.find('e');
    if (e == std::string::npos)
        return float_text;
    std::string text, digits;
    std::size_t at = 0;
    if (float_text[0] == '-') {
        text = "-";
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
    // For "-1.5e-05" the digits are "15" with one before the point; adding -5 gives point -4, and
    // lay_out appends "0.000015" to the minus.
    point += exponent_of(float_text.data() + e + 1, float_text.data() + float_text.size());
    lay_out(text, digits.data(), digits.size(), point);
    return text;
}

// The lambda moves the shared position `at` over a run of digits and returns its length, so the
// checks must run in text order.
bool is_exponent_form(const std::string &text) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    auto digits = [&]() {
        std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - from;
    };
    std::size_t mantissa = digits();
    if (mantissa == 0)
        return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits();
    }
    if (at >= text.size() || text[at] != 'e')
        return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    // digits() must be evaluated before the end test, because it moves `at` past the exponent;
    // trailing characters then make the result false.
    return digits() > 0 && at == text.size();
}

} // namespace tavro
