// make_table between its two halves: the plan that the entry built, and the
// closing steps that find the current tier and place the day's orders.
#pragma once

#include "module/host.hpp"
#include "strategy/core/tier_plan.hpp"

namespace tavro::strategy {

// The arguments of one make_table call, now_price already rounded.
struct TierCall {
    py::object parent, anum, code, total_input, t1_avg, now_qty, now_price, kind;
};

struct BuiltPlan {
    PlanOutcome outcome; // the rows as numbers, the tier-1 share, the pool
    py::list rows;       // t_list: the row objects themselves
};

// The plans' zel_round: the module's attribute at each use. While it is the
// module's own function the rounding stays native; a replacement gets every
// number the plan rounds and must give back a float.
class ModuleRounding final : public TierRounding {
public:
    ModuleRounding() = default;
    explicit ModuleRounding(py::handle first_price) : first_price_(first_price) {}

    Stepped<double> operator()(double v, std::size_t places) const override;
    Stepped<double> whole(std::int64_t v) const override;
    Stepped<double> first_price(double v, std::size_t places) const override;

private:
    // The module's zel_round when the host replaced it, else none.
    static py::object replacement();
    static Stepped<double> through(const py::object &function, py::handle value, std::size_t places);

    py::handle first_price_; // t1_avg as passed, where the plan rounds it
};


// The row object of a tier: [cum, "<tier>티어", sell_target, target_qty,
// next_avg, next_qty].
py::list row_object(const TierRow &row);

// The "LETMEKNOW" answer, or the current row, `before` and the shortfall.
py::object close_tier_plan(const TierCall &call, const BuiltPlan &plan);

// Raises what the host raises for a failed plan step; `operands` holds the
// host's failures on the arguments, by the index the step names.
[[noreturn]] void raise_step_failure(const Failure &failure, const std::vector<py::error_already_set> &operands);

} // namespace tavro::strategy
