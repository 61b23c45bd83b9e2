/*
 * Both functions test their operand before computing and leave by throwing plan_error.
 */
#include "strategy/core/plan_arithmetic.hpp"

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

} // namespace tavro::strategy
