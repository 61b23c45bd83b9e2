#include "module/core/rounding.hpp"

#include "module/core/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace tavro {

namespace {

// CPython's float.__round__ returns x itself for more places than this.
constexpr std::size_t most_digits = 323;

// The longest fixed text of a double with that many places: a minus, 309
// digits of DBL_MAX, the point and 323 decimals.
constexpr std::size_t max_fixed_text = 1 + 309 + 1 + most_digits;

// 1/10**places, correctly rounded as Python's true division gives it: up to
// 10**22 the power is exact in a double, so one division rounds correctly.
double one_unit(std::size_t places) {
    static constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (places < sizeof exact_powers / sizeof exact_powers[0])
        return 1.0 / exact_powers[places];
    std::string unit = "1e-" + std::to_string(places);
    double value = 0.0;
    std::from_chars(unit.data(), unit.data() + unit.size(), value);
    return value;
}

// Why one parse gives what the general steps give. Let K be the kept digits
// (the positional text of x cut `places` = p digits behind the point), U the
// same digits raised by one unit 10^-p when the next digit is 5 or more, and
// u = 2^-53. The general steps compute s = fl(fl(K) + fl(10^-p)) (or fl(K)),
// then round(s, p): the p-decimal nearest to s, read as a double. Every
// operation errs by at most u relative, so |s - U| <= u(|K| + 10^-p + |s|),
// a little above 2u|U| < 2.3e-16 |U|. With at most 15 significant digits,
// U = N * 10^-p for a whole N < 10^15, so |U| < 10^(15-p) and
// |s - U| < 0.23 * 10^-p, less than half the spacing of p-decimals: the
// nearest p-decimal to s is U itself, and round(s, p) = fl(U), which is one
// correctly rounded parse of U's text. Without the raise, s = fl(K) and the
// same bound holds for K.
// The whole of zel_round for a float that is not negative, in one exact
// parse, where the kept digits allow it; none where the general steps must
// run.
std::optional<double> round_half_up_shortcut(double x, std::size_t places) {
    constexpr std::size_t most_places = 30;      // keeps the texts in small buffers
    constexpr int most_whole_digits = 17;        // x below 1e17
    constexpr std::size_t most_significant = 15; // the bound of the proof
    if (!(x >= 0) || !std::isfinite(x) || places > most_places)
        return std::nullopt;
    if (x == 0)
        return x;

    // The shortest digits of x, the same that Python's repr() shows, and
    // where the point stands among them.
    char shortest[32];
    char *end = std::to_chars(shortest, shortest + sizeof shortest, x, std::chars_format::scientific).ptr;
    char digits[20];
    int count = 0;
    char *c = shortest;
    for (; c < end && *c != 'e'; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
    int point = exponent + 1;
    if (point > most_whole_digits)
        return std::nullopt;
    auto digit_at = [&](int index) { return index >= 0 && index < count ? digits[index] : '0'; };

    // The kept digits as they stand in the positional text: the whole part
    // ("0" below 1) and `places` digits behind the point.
    char kept[1 + most_whole_digits + most_places];
    std::size_t length = 0;
    if (point <= 0)
        kept[length++] = '0';
    for (int i = 0; i < point; ++i)
        kept[length++] = digit_at(i);
    std::size_t whole = length;
    for (std::size_t j = 0; j < places; ++j)
        kept[length++] = digit_at(point + static_cast<int>(j));
    if (digit_at(point + static_cast<int>(places)) >= '5') {
        std::size_t i = length;
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0) {
            std::memmove(kept + 1, kept, length++);
            kept[0] = '1';
            ++whole;
        } else {
            ++kept[i - 1];
        }
    }
    std::size_t first = 0;
    while (first < length && kept[first] == '0')
        ++first;
    if (length - first > most_significant)
        return std::nullopt;

    char text[sizeof kept + 1];
    std::memcpy(text, kept, whole);
    text[whole] = '.';
    std::memcpy(text + whole + 1, kept + whole, places);
    double value = 0.0;
    std::from_chars(text, text + whole + 1 + places - (places == 0), value);
    return value;
}

} // namespace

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
    if (round_up)
        result = kept + one_unit(places);
    return python_round(result, places);
}

double zel_round_float(double v, std::size_t places) {
    if (std::optional<double> rounded = round_half_up_shortcut(v, places))
        return *rounded;
    if (!std::isfinite(v))
        return v;
    // A finite float's positional text always holds a point and nothing but
    // digits around it, however long it is.
    std::string text = positional(python_float_text(v));
    DecimalCut cut = *cut_after_point(text, places);
    double kept = 0.0;
    std::from_chars(text.data(), text.data() + cut.kept, kept);
    return round_half_up(kept, cut.next >= U'5', places);
}

} // namespace tavro
