// The arithmetic that the planners share: Python's float division, int() of a
// float and zel_round, each ending in the fault that the host would raise at
// that step. Every step of a plan throws a plan_error; the binding turns it
// into the host's exception (plan_faults.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

namespace tavro::strategy {

enum class PlanFault {
    float_division_by_zero, // a float divided by zero
    whole_division_by_zero, // a whole number divided by the whole number zero
    nan_quantity,           // int() of NaN
    infinite_quantity,      // int() of an infinity
    quantity_range,         // a share count beyond 64 bits
    negative,               // zel_round's "Negative Number is not available"
    names_inf,              // a plan text that writes the number inf as a name
    names_nan,              // the same for nan
    operand,                // the host failed on an argument; `operand` says which
};

struct plan_error : std::exception {
    explicit plan_error(PlanFault fault, int operand = -1) : fault(fault), operand(operand) {}
    const char *what() const noexcept override { return "plan fault"; }
    PlanFault fault;
    int operand; // for PlanFault::operand: the index of the host's failure
};

// a / b, failing as Python's true division does for a zero divisor; both
// operands whole numbers give the other message.
double divide(double a, double b, bool whole_numbers = false);

// int() of a float: the fraction dropped. The LOC plan keeps quantities as
// doubles holding a whole number, so that none is cut short by a fixed-width
// integer.
double whole_number(double v);

// int() of a float as a 64-bit share count.
std::int64_t share_count(double v);

// zel_round as the plans reach it. This one rounds here, half up on the
// decimal text; the binding's may hand the number to whatever the host put in
// its place, which may throw its own exception through the plan.
class Rounding {
public:
    virtual ~Rounding() = default;
    // zel_round(v, places) of a float.
    virtual double operator()(double v, std::size_t places) const;
    // zel_round(v, 0) of a whole number: the fixed plans' sell quantities.
    virtual double whole(std::int64_t v) const;
    // zel_round(t1_avg, places) of the tier-1 price as passed, here `v` as a float.
    virtual double first_price(double v, std::size_t places) const { return (*this)(v, places); }
};

} // namespace tavro::strategy
