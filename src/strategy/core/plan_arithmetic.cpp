#include "strategy/core/plan_arithmetic.hpp"

#include "module/core/float_text.hpp"
#include "module/core/rounding.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace tavro::strategy {

double divide(double a, double b, bool whole_numbers) {
    if (b == 0.0)
        throw plan_error(whole_numbers ? PlanFault::whole_division_by_zero : PlanFault::float_division_by_zero);
    return a / b;
}

double zel_round(double v, std::size_t places) {
    if (v < 0)
        throw plan_error(PlanFault::negative_number);
    std::string text = positional(python_float_text(v));
    std::optional<DecimalCut> cut = cut_after_point(text, places);
    if (!cut)
        return v; // nan and inf: no digits to round
    double kept = 0.0;
    std::from_chars(text.data(), text.data() + cut->kept, kept);
    return round_half_up(kept, cut->next >= U'5', places);
}

double whole_number(double v) {
    if (std::isnan(v))
        throw plan_error(PlanFault::nan_quantity);
    if (std::isinf(v))
        throw plan_error(PlanFault::infinite_quantity);
    return std::trunc(v);
}

} // namespace tavro::strategy
