// Python's text of a float, without Python: the shortest digits that read
// back as the same double, laid out as repr() lays them out.
#pragma once

#include <string>

namespace tavro {

// Exactly str(x) / repr(x) of CPython for every double: "12.5", "3.0",
// "1e-05", "1.5e+16", "-0.0", "inf", "nan".
std::string python_float_text(double x);

// The same number written without an exponent and with at least one digit
// behind the point: "1.5e-05" gives "0.000015", "1e+16" gives
// "10000000000000000.0". Texts without an exponent come back unchanged.
std::string positional(const std::string &float_text);

// Whether a text is a float's text in exponent form, as repr() writes one
// ("1e-05", "-8.3e+20"), so that positional() may write it out.
bool is_exponent_form(const std::string &text);

} // namespace tavro
