/*
 * Builds tiered buy plans, either from constant tables or from a count, a step and a target, and
 * hands back faults as values instead of throwing. Each step that can fail returns a Stepped
 * value, and the first failure ends the plan and is stored in the outcome. Both plans work in
 * passes over the tiers, with prices first, then shares, quantities and sums, and rows last. The
 * order of the passes therefore decides which fault is reported when several are possible. The two
 * closing functions derive a threshold from a row and a quantity from a share and a sell price.
 */
#include "strategy/core/tier_plan.hpp"

#include "module/core/rounding.hpp"

#include <cmath>

namespace tavro::strategy {

namespace {

// The -1 fills the operand index, which is meaningful only in the failures that operand() builds.
Failure failed(StepFailure kind) { return Failure{kind, -1}; }

// int() of a float, for share counts.
Stepped<std::int64_t> whole_of(double v) {
    // NaN compares false with both range limits below, so it has to be caught before them.
    if (std::isnan(v))
        return {0, failed(StepFailure::whole_of_nan)};
    if (std::isinf(v))
        return {0, failed(StepFailure::whole_of_infinity)};
    // The upper limit is 2^63, one more than INT64_MAX, which a double cannot hold exactly; hence
    // >= above but a strict < below, where -2^63 still fits. Casting a value outside this range
    // would be undefined behaviour.
    if (v >= 9223372036854775808.0 || v < -9223372036854775808.0)
        return {0, failed(StepFailure::quantity_range)};
    return {static_cast<std::int64_t>(v), {}};
}

// int(zel_round(v, 0)): a share count.
Stepped<std::int64_t> whole_rounded(double v, const TierRounding &rounded) {
    Stepped<double> r = rounded(v, 0);
    if (r.failure)
        return {0, r.failure};
    return whole_of(r.value);
}

Stepped<double> divided(double dividend, double divisor) {
    // Without this test the quotient would become an infinity or NaN and be reported later as a
    // different failure.
    if (divisor == 0.0)
        return {0.0, failed(StepFailure::zero_division)};
    return {dividend / divisor, {}};
}

Stepped<std::int64_t> sum(std::int64_t a, std::int64_t b) {
    // The limit is moved to the other side so that the test cannot overflow itself: for b = 1 it
    // asks whether a > INT64_MAX - 1. The sign of b selects the one limit that can be crossed.
    bool overflow = (b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b);
    if (overflow)
        return {0, failed(StepFailure::quantity_range)};
    return {a + b, {}};
}

// Turns a failure recorded in an input into a step failure at the moment the value is used. An
// input that a plan does not read, such as share_12 in the seven-tier plan, therefore cannot fail
// it.
Stepped<double> operand(const Operand &o) {
    if (o.failure >= 0)
        return {0.0, Failure{StepFailure::operand, o.failure}};
    return {o.value, {}};
}

// A non-finite percent in a plan text reads as a name that nothing defines.
Failure unwritable(double percent) {
    if (std::isnan(percent))
        return failed(StepFailure::names_nan);
    if (std::isinf(percent))
        return failed(StepFailure::names_inf);
    return {};
}

// ---- fixed plans ----

enum class SellRule {
    raised_first, // t1_avg * 106 / 100
    first,        // t1_avg itself, rounded
    raised_own,   // the tier's own price * sell_factor / 100
    price_of,     // the buy price of tier `sell_tier`
};

// Row k describes tier k + 1. The zeros are fillers: sell_factor is read only under raised_own and
// sell_tier only under price_of, while the first row's buy_factor is not read at all.
struct FixedTier {
    double buy_factor; // percent of the previous tier's price (from tier 2)
    int share_divisor; // of total_input
    bool halved;       // the share divided once more by 2
    SellRule sell;
    double sell_factor;
    int sell_tier;
};

// The shares add up to the whole input: five sixths plus two halved sixths. A changed divisor or
// halved flag has to keep that sum.
constexpr FixedTier seven_tiers[] = {
    {0, 6, false, SellRule::raised_first, 0, 0},  {95, 6, false, SellRule::first, 0, 0},
    {95, 6, false, SellRule::price_of, 0, 2},     {93, 6, false, SellRule::price_of, 0, 3},
    {93, 6, false, SellRule::price_of, 0, 4},     {85, 6, true, SellRule::price_of, 0, 4},
    {80, 6, true, SellRule::price_of, 0, 4},
};

// One sixth, eight twelfths and four twenty-fourths again make up the whole input.
constexpr FixedTier thirteen_tiers[] = {
    {0, 6, false, SellRule::raised_first, 0, 0},       {98, 12, false, SellRule::raised_own, 103.5, 0},
    {98, 12, false, SellRule::raised_own, 103.5, 0},   {97.5, 12, false, SellRule::raised_own, 105.5, 0},
    {97.5, 12, false, SellRule::raised_own, 105.5, 0}, {97, 12, false, SellRule::price_of, 0, 4},
    {97, 12, false, SellRule::price_of, 0, 4},         {96.5, 12, false, SellRule::price_of, 0, 4},
    {96.5, 12, false, SellRule::price_of, 0, 4},       {93.5, 24, false, SellRule::price_of, 0, 4},
    {93.5, 24, false, SellRule::price_of, 0, 4},       {90.5, 24, false, SellRule::price_of, 0, 4},
    {90.5, 24, false, SellRule::price_of, 0, 4},
};

struct FixedShape {
    const FixedTier *tiers;
    std::size_t count;
    std::size_t pooled_from; // the first row whose lot the rows below it sell along
};

// The pooled rows of a plan share one sell price: tiers 5 to 7 of the seven, and tiers 6 to 13 of
// the thirteen, all sell at the buy price of tier 4. Moving pooled_from or a sell_tier alone would
// put lots with different prices into one pool.
FixedShape shape_of(FixedKind kind) {
    if (kind == FixedKind::seven)
        return {seven_tiers, sizeof seven_tiers / sizeof seven_tiers[0], 4};
    return {thirteen_tiers, sizeof thirteen_tiers / sizeof thirteen_tiers[0], 5};
}

const Operand &share_operand(const FixedInputs &inputs, int divisor) {
    if (divisor == 6)
        return inputs.share_6;
    // Any divisor other than 6 and 12 ends up with share_24, so a new divisor in the tables needs
    // its own case here.
    return divisor == 12 ? inputs.share_12 : inputs.share_24;
}

// Each price from the rounded price before it; tier 2 from t1_avg as passed.
Failure fixed_prices(const FixedShape &shape, const FixedInputs &inputs, const TierRounding &rounded,
                     std::vector<double> &prices) {
    for (std::size_t k = 1; k < shape.count; ++k) {
        // For tier 2 the input arrives already scaled, because prices[0] is still zero during this
        // pass.
        Stepped<double> raw = k == 1 ? operand(inputs.scaled_first)
                                     : Stepped<double>{prices[k - 1] * shape.tiers[k].buy_factor / 100, {}};
        if (raw.failure)
            return raw.failure;
        // Rounding at each tier changes the later ones: from 90.25 at 93 percent comes 83.9325,
        // kept as 83.93, and the next tier is then 78.05, where the unrounded chain would give
        // 78.06.
        Stepped<double> price = rounded(raw.value, 2);
        if (price.failure)
            return price.failure;
        prices[k] = price.value;
    }
    return {};
}

Failure fixed_shares(const FixedShape &shape, const FixedInputs &inputs, std::vector<double> &shares) {
    for (std::size_t k = 0; k < shape.count; ++k) {
        Stepped<double> share = operand(share_operand(inputs, shape.tiers[k].share_divisor));
        if (share.failure)
            return share.failure;
        shares[k] = shape.tiers[k].halved ? share.value / 2 : share.value;
    }
    return {};
}

// Needs the complete price list, including prices[0], which fixed_plan fills in after fixed_prices
// has run.
Stepped<double> fixed_sell(const FixedShape &shape, const FixedInputs &inputs, const TierRounding &rounded,
                           const std::vector<double> &prices, std::size_t k) {
    const FixedTier &tier = shape.tiers[k];
    switch (tier.sell) {
    case SellRule::raised_first: {
        Stepped<double> raw = operand(inputs.first_sell);
        return raw.failure ? raw : rounded(raw.value, 2);
    }
    case SellRule::first:
        return rounded.first_price(prices[0], 2);
    case SellRule::raised_own:
        return rounded(prices[k] * tier.sell_factor / 100, 2);
    case SellRule::price_of:
        break;
    }
    // sell_tier counts from 1, so 4 reads prices[3]. The tables name tiers 2 to 4 here, whose
    // prices fixed_prices has already rounded.
    return {prices[static_cast<std::size_t>(tier.sell_tier) - 1], {}};
}

} // namespace

Stepped<double> TierRounding::operator()(double v, std::size_t places) const {
    // NaN is not below zero, so it passes this test and goes on to zel_round_float.
    if (v < 0)
        return {0.0, failed(StepFailure::negative)};
    return {zel_round_float(v, places), {}};
}

Stepped<double> TierRounding::whole(std::int64_t v) const {
    if (v < 0)
        return {0.0, failed(StepFailure::negative)};
    return {static_cast<double>(v), {}};
}

// The cast drops any fraction: the tables give 95 and 98, but a factor of 97.5 in the second row
// would come back as 97.
int fixed_second_factor(FixedKind kind) { return static_cast<int>(shape_of(kind).tiers[1].buy_factor); }

// A failure in the last loop leaves the rows finished before it in the outcome, so a caller has to
// look at failure before using rows.
PlanOutcome fixed_plan(FixedKind kind, const FixedInputs &inputs, const TierRounding &rounded) {
    FixedShape shape = shape_of(kind);
    PlanOutcome outcome;
    outcome.pooled_from = shape.pooled_from;
    std::vector<double> prices(shape.count), shares(shape.count);
    std::vector<std::int64_t> quantities(shape.count), cums(shape.count);

    // The assignment inside the condition is intended: it stores the failure in the outcome and
    // tests it in one step.
    if ((outcome.failure = fixed_prices(shape, inputs, rounded, prices)))
        return outcome;
    if ((outcome.failure = fixed_shares(shape, inputs, shares)))
        return outcome;
    // Tier 1 divides by t1_avg as passed, which the host made a float first.
    Stepped<double> first = operand(inputs.first_price);
    if ((outcome.failure = first.failure))
        return outcome;
    prices[0] = first.value;
    for (std::size_t k = 0; k < shape.count; ++k) {
        Stepped<double> ratio = divided(shares[k], prices[k]);
        Stepped<std::int64_t> qty =
            ratio.failure ? Stepped<std::int64_t>{0, ratio.failure} : whole_rounded(ratio.value, rounded);
        if ((outcome.failure = qty.failure))
            return outcome;
        quantities[k] = qty.value;
    }
    // Summing starts after all quantities exist, so a bad quantity in a late tier is reported
    // ahead of an overflow in an early sum.
    for (std::size_t k = 0; k < shape.count; ++k) {
        Stepped<std::int64_t> cum = k == 0 ? Stepped<std::int64_t>{quantities[0], {}} : sum(quantities[k], cums[k - 1]);
        if ((outcome.failure = cum.failure))
            return outcome;
        cums[k] = cum.value;
    }

    // Running lot of the pooled rows: quantities 10, 20 and 30 there become lots of 10, 30 and 60,
    // while the rows above sell just their own quantity.
    std::int64_t pool = 0;
    for (std::size_t k = 0; k < shape.count; ++k) {
        Stepped<double> sell = fixed_sell(shape, inputs, rounded, prices, k);
        if ((outcome.failure = sell.failure))
            return outcome;
        // Every sell quantity goes through zel_round: a float on the way, so
        // a pooled sum is whole only as far as a double holds it.
        Stepped<std::int64_t> lot =
            k >= shape.pooled_from ? sum(pool, quantities[k]) : Stepped<std::int64_t>{quantities[k], {}};
        if ((outcome.failure = lot.failure))
            return outcome;
        if (k >= shape.pooled_from)
            pool = lot.value;
        // A double holds whole numbers exactly up to 2^53. A lot of INT64_MAX becomes 2^63 here,
        // which whole_of then refuses as quantity_range.
        Stepped<double> lot_rounded = rounded.whole(lot.value);
        Stepped<std::int64_t> target = lot_rounded.failure ? Stepped<std::int64_t>{0, lot_rounded.failure}
                                                           : whole_of(lot_rounded.value);
        if ((outcome.failure = target.failure))
            return outcome;
        TierRow row;
        row.cum = cums[k];
        row.tier = static_cast<std::int64_t>(k) + 1;
        row.sell_target = sell.value;
        row.target_qty = target.value;
        row.last = k + 1 == shape.count;
        if (!row.last) {
            row.next_avg = prices[k + 1];
            row.next_qty = quantities[k + 1];
        }
        outcome.rows.push_back(row);
    }
    outcome.first_share = shares[0];
    return outcome;
}

// The sink is told of each value as it arises, so after a failure it has already received the
// steps before it. Moving a sink call or merging two loops changes the sequence it sees.
PlanOutcome even_plan(const EvenParams &params, const EvenInputs &inputs, EvenPlanSink &sink,
                      const TierRounding &rounded) {
    PlanOutcome outcome;
    // A zero or negative count gives an empty plan without a failure; the loops do nothing, yet
    // first_cum_from_qty is still called.
    std::int64_t count = params.count > 0 ? params.count : 0;
    std::size_t tiers = static_cast<std::size_t>(count);
    // No row index reaches this value, so no lots are pooled and each row sells its own quantity.
    outcome.pooled_from = tiers;
    std::vector<double> prices(tiers);
    std::vector<std::int64_t> quantities(tiers), cums(tiers);
    // Returns a copy of the outcome, without rows at that point, since they are added in the final
    // loop, which has no failure exit.
    auto fail = [&outcome](Failure failure) {
        outcome.failure = failure;
        return outcome;
    };

    Stepped<double> first = operand(inputs.first_price);
    // The step first matters at tier 2, so a single-tier plan accepts a non-finite one.
    if (tiers >= 2) {
        if (Failure f = unwritable(params.step))
            return fail(f);
    }
    for (std::size_t k = 1; k < tiers; ++k) {
        // The failure of the first price waits until its first use: here with two or more tiers,
        // in the quantity loop with one.
        if (k == 1 && first.failure)
            return fail(first.failure);
        double previous = k == 1 ? first.value : prices[k - 1];
        // A price of 100 with a step of 5 gives 95. A step of 100 gives 0 and ends in
        // zero_division in the quantity loop; a larger one makes a positive price negative, which
        // rounding refuses.
        double raw = previous * (100 - params.step) / 100;
        sink.number(Field::avg, static_cast<std::int64_t>(k) + 1, raw);
        Stepped<double> price = rounded(raw, 2);
        if (price.failure)
            return fail(price.failure);
        sink.number(Field::avg, static_cast<std::int64_t>(k) + 1, price.value);
        prices[k] = price.value;
    }
    if (tiers >= 1) {
        Stepped<double> share = operand(inputs.share);
        if (share.failure)
            return fail(share.failure);
        outcome.first_share = share.value;
        for (std::size_t k = 0; k < tiers; ++k)
            sink.number(Field::share, static_cast<std::int64_t>(k) + 1, share.value);
    }
    for (std::size_t k = 0; k < tiers; ++k) {
        if (k == 0 && first.failure)
            return fail(first.failure);
        if (k == 0)
            prices[0] = first.value;
        std::int64_t tier = static_cast<std::int64_t>(k) + 1;
        Stepped<double> ratio = divided(outcome.first_share, prices[k]);
        if (ratio.failure)
            return fail(ratio.failure);
        // Quantity is reported in three stages: a share of 1000 at a price of 95 gives about
        // 10.53, then 11.0 after rounding, then the whole number 11.
        sink.number(Field::qty, tier, ratio.value);
        Stepped<double> r = rounded(ratio.value, 0);
        if (r.failure)
            return fail(r.failure);
        sink.number(Field::qty, tier, r.value);
        Stepped<std::int64_t> whole = whole_of(r.value);
        if (whole.failure)
            return fail(whole.failure);
        sink.whole(Field::qty, tier, whole.value);
        quantities[k] = whole.value;
    }
    std::vector<double> sells(tiers);
    // The target is tested only now, so price and quantity failures come before a non-finite
    // target.
    if (tiers >= 1) {
        if (Failure f = unwritable(params.target))
            return fail(f);
    }
    for (std::size_t k = 0; k < tiers; ++k) {
        std::int64_t tier = static_cast<std::int64_t>(k) + 1;
        // A price of 95 with a target of 10 gives 104.5.
        double raw = prices[k] * (100 + params.target) / 100;
        sink.number(Field::sell_target, tier, raw);
        Stepped<double> sell = rounded(raw, 2);
        if (sell.failure)
            return fail(sell.failure);
        sink.number(Field::sell_target, tier, sell.value);
        sells[k] = sell.value;
    }
    // The loop below reports sums from tier 2 on; the sum of tier 1 is simply its quantity.
    sink.first_cum_from_qty();
    for (std::size_t k = 0; k < tiers; ++k) {
        Stepped<std::int64_t> cum = k == 0 ? Stepped<std::int64_t>{quantities[0], {}} : sum(quantities[k], cums[k - 1]);
        if (cum.failure)
            return fail(cum.failure);
        cums[k] = cum.value;
        if (k > 0) {
            // the sum, then its int(): the same whole number twice
            sink.whole(Field::cum, static_cast<std::int64_t>(k) + 1, cum.value);
            sink.whole(Field::cum, static_cast<std::int64_t>(k) + 1, cum.value);
        }
    }
    for (std::size_t k = 0; k < tiers; ++k) {
        TierRow row;
        row.cum = cums[k];
        row.tier = static_cast<std::int64_t>(k) + 1;
        row.sell_target = sells[k];
        row.target_qty = quantities[k];
        row.last = k + 1 == tiers;
        if (!row.last) {
            row.next_avg = prices[k + 1];
            row.next_qty = quantities[k + 1];
        }
        sink.row(row);
        outcome.rows.push_back(row);
    }
    return outcome;
}

// The midpoint between the sell price and the next buy price, taken by subtracting a rounded half
// gap: 104.50 and 90.24 give 7.13 and so 97.37. A next price above the sell price makes the gap
// negative and fails. The plans set next_avg on all rows but the last.
Stepped<double> sell_threshold(const TierRow &row, const TierRounding &rounded) {
    Stepped<double> half = rounded((row.sell_target - row.next_avg) / 2, 2);
    if (half.failure)
        return half;
    return {row.sell_target - half.value, {}};
}

// Sizes the first tier as the plans do, but with the sell price as divisor: 1000 at 104.5 is about
// 9.57, so 10 shares. A sell price of zero returns zero_division.
Stepped<std::int64_t> rebased_first_quantity(double first_share, double sell_target, const TierRounding &rounded) {
    Stepped<double> ratio = divided(first_share, sell_target);
    if (ratio.failure)
        return {0, ratio.failure};
    return whole_rounded(ratio.value, rounded);
}

} // namespace tavro::strategy
