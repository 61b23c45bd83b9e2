// make_table between its two halves: the plan that the entry built, and the
// closing steps that find the current tier and place the day's orders.
#pragma once

#include "module/host.hpp"
#include "strategy/core/tier_plan.hpp"

namespace tavro::strategy {

// The arguments of one make_table call; now_price rounded by zel_round, or
// as the host passed it when that failed.
struct TierCall {
    py::object parent, anum, code, total_input, t1_avg, now_qty, now_price, kind;
};

struct BuiltPlan {
    PlanOutcome outcome; // the rows as numbers, the tier-1 share, the pool
    py::list rows;       // t_list: the row objects themselves
};

// The row object of a tier: [cum, "<tier>티어", sell_target, target_qty,
// next_avg, next_qty].
py::list row_object(const TierRow &row);

// The "LETMEKNOW" answer, or the current row, `before` and the shortfall.
py::object close_tier_plan(const TierCall &call, const BuiltPlan &plan);

} // namespace tavro::strategy
