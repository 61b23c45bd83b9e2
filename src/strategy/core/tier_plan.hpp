// The tier plans of make_table as plain arithmetic: buy prices, shares,
// quantities, sell prices and cumulative quantities of every tier. A step
// throws the plan_error of the host operation that fails there, at the step
// where Python meets it (plan_arithmetic.hpp).
#pragma once

#include "strategy/core/plan_arithmetic.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavro::strategy {

// A number that the host computed from an argument, or the index of the
// failure it met, which the binding keeps and raises where the plan reaches
// the number.
struct Operand {
    double value = 0.0;
    int failure = -1;
};

// One tier, as the host sees its row: [cum, "<tier>티어", sell_target,
// target_qty, next_avg, next_qty]; next_avg and next_qty are the whole
// number 0 in the last row.
struct TierRow {
    std::int64_t cum = 0;
    std::int64_t tier = 0;
    double sell_target = 0.0;
    std::int64_t target_qty = 0;
    double next_avg = 0.0;
    std::int64_t next_qty = 0;
    bool last = false;
};

struct PlanOutcome {
    std::vector<TierRow> rows;
    double first_share = 0.0;
    // Rows from this index on sell at one price the lots of every row from
    // here down to themselves; rows.size() in plans without such a pool.
    std::size_t pooled_from = 0;
};

// ---- the fixed plans ------------------------------------------------------

enum class FixedKind { seven, thirteen };

// What the fixed plans take of t1_avg and total_input, each through the
// host's own arithmetic on the argument as passed.
struct FixedInputs {
    Operand scaled_first; // t1_avg * (tier-2 factor) / 100
    Operand first_price;  // t1_avg as a float
    Operand first_sell;   // t1_avg * 106 / 100
    Operand share_6, share_12, share_24; // total_input / 6, / 12, / 24
};

// The whole-number factor of the tier-2 price: 95 or 98.
int fixed_second_factor(FixedKind kind);

PlanOutcome fixed_plan(FixedKind kind, const FixedInputs &inputs, const Rounding &rounded);

// ---- the even plans -------------------------------------------------------

struct EvenParams {
    std::int64_t count = 0; // tiers; 0 or less builds none
    double step = 0.0;      // percent below the previous tier's price
    double target = 0.0;    // percent above a tier's price where it sells
};

struct EvenInputs {
    Operand first_price; // t1_avg as a float
    Operand share;       // total_input / count
};

// The attribute that a store of the even plan sets on zel for a tier.
enum class Field { avg, share, qty, sell_target, cum };

// Receives the even plan's stores in the order they happen. A store that
// throws ends the plan there.
class EvenPlanSink {
public:
    virtual ~EvenPlanSink() = default;
    virtual void number(Field field, std::int64_t tier, double value) = 0;
    virtual void whole(Field field, std::int64_t tier, std::int64_t value) = 0;
    // The tier-1 cumulative quantity is taken from what zel holds as the
    // tier-1 quantity, also when this plan built no tier.
    virtual void first_cum_from_qty() = 0;
    virtual void row(const TierRow &row) = 0;
};

PlanOutcome even_plan(const EvenParams &params, const EvenInputs &inputs, EvenPlanSink &sink,
                      const Rounding &rounded);

// ---- the closing steps ----------------------------------------------------

// The price between the row's sell side (at or above) and its buy side.
double sell_threshold(const TierRow &row, const Rounding &rounded);

// The tier-1 quantity when tier 1 is bought at its sell price instead.
std::int64_t rebased_first_quantity(double first_share, double sell_target, const Rounding &rounded);

} // namespace tavro::strategy
