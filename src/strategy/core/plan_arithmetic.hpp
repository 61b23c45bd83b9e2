// The arithmetic that the planners share: Python's float division and
// whole-number conversion, each ending in the fault that the host would raise
// at that step.
#pragma once

#include <exception>

namespace tavro::strategy {

enum class PlanFault {
    float_division_by_zero, // a float divided by zero
    whole_division_by_zero, // a whole number divided by the whole number zero
    nan_quantity,           // int() of NaN
    infinite_quantity,      // int() of an infinity
};

struct plan_error : std::exception {
    explicit plan_error(PlanFault fault) : fault(fault) {}
    const char *what() const noexcept override { return "plan fault"; }
    PlanFault fault;
};

// a / b, failing as Python's true division does for a zero divisor; both
// operands whole numbers give the other message.
double divide(double a, double b, bool whole_numbers = false);

// int() of a float: the fraction dropped. Quantities stay doubles holding a
// whole number, so that none is cut short by a fixed-width integer.
double whole_number(double v);

} // namespace tavro::strategy
