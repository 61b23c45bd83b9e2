#include "strategy/core/plan_arithmetic.hpp"

#include "module/core/rounding.hpp"

#include <cmath>

namespace tavro::strategy {

double divide(double a, double b, bool whole_numbers) {
    // Negative zero compares equal to 0.0, so it faults here too.
    if (b == 0.0)
        throw plan_error(whole_numbers ? PlanFault::whole_division_by_zero : PlanFault::float_division_by_zero);
    return a / b;
}

double whole_number(double v) {
    if (std::isnan(v))
        throw plan_error(PlanFault::nan_quantity);
    if (std::isinf(v))
        throw plan_error(PlanFault::infinite_quantity);
    return std::trunc(v);
}

std::int64_t share_count(double v) {
    double whole = whole_number(v);
    if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0)
        throw plan_error(PlanFault::quantity_range);
    return static_cast<std::int64_t>(whole);
}

double Rounding::operator()(double v, std::size_t places) const {
    if (v < 0)
        throw plan_error(PlanFault::negative);
    return zel_round_float(v, places);
}

double Rounding::whole(std::int64_t v) const {
    if (v < 0)
        throw plan_error(PlanFault::negative);
    return static_cast<double>(v);
}

} // namespace tavro::strategy
