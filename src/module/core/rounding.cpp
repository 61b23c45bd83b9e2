#include "module/core/rounding.hpp"

#include "module/core/float_text.hpp"

#include <charconv>
#include <cmath>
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
