#include "strategy/core/tier_plan.hpp"

#include <cmath>

namespace tavro::strategy {

namespace {

// int(zel_round(v, 0)): a share count.
std::int64_t whole_rounded(double v, const Rounding &rounded) { return share_count(rounded(v, 0)); }

std::int64_t sum(std::int64_t a, std::int64_t b) {
    bool overflow = (b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b);
    if (overflow)
        throw plan_error(PlanFault::quantity_range);
    return a + b;
}

double operand(const Operand &o) {
    if (o.failure >= 0)
        throw plan_error(PlanFault::operand, o.failure);
    return o.value;
}

// A non-finite percent in a plan text reads as a name that nothing defines.
void check_writable(double percent) {
    if (std::isnan(percent))
        throw plan_error(PlanFault::names_nan);
    if (std::isinf(percent))
        throw plan_error(PlanFault::names_inf);
}

// The tier of index `k`, counted from 1.
std::int64_t tier_number(std::size_t k) { return static_cast<std::int64_t>(k) + 1; }

// A plan's numbers by tier, tier 1 at index 0.
struct Series {
    explicit Series(std::size_t tiers) : prices(tiers), quantities(tiers), cums(tiers) {}
    std::vector<double> prices;
    std::vector<std::int64_t> quantities, cums;

    // The quantity of tier `k` added to the cumulative quantity before it.
    std::int64_t cumulative(std::size_t k) const { return k == 0 ? quantities[0] : sum(quantities[k], cums[k - 1]); }

    TierRow row(std::size_t k, double sell_target, std::int64_t target_qty) const {
        TierRow row;
        row.cum = cums[k];
        row.tier = tier_number(k);
        row.sell_target = sell_target;
        row.target_qty = target_qty;
        row.last = k + 1 == prices.size();
        if (!row.last) {
            row.next_avg = prices[k + 1];
            row.next_qty = quantities[k + 1];
        }
        return row;
    }
};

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
void fixed_prices(const FixedShape &shape, const FixedInputs &inputs, const Rounding &rounded,
                  std::vector<double> &prices) {
    for (std::size_t k = 1; k < shape.count; ++k) {
        double raw = k == 1 ? operand(inputs.scaled_first) : prices[k - 1] * shape.tiers[k].buy_factor / 100;
        prices[k] = rounded(raw, 2);
    }
}

std::vector<double> fixed_shares(const FixedShape &shape, const FixedInputs &inputs) {
    std::vector<double> shares(shape.count);
    for (std::size_t k = 0; k < shape.count; ++k) {
        double share = operand(share_operand(inputs, shape.tiers[k].share_divisor));
        shares[k] = shape.tiers[k].halved ? share / 2 : share;
    }
    return shares;
}

double fixed_sell(const FixedShape &shape, const FixedInputs &inputs, const Rounding &rounded,
                  const std::vector<double> &prices, std::size_t k) {
    const FixedTier &tier = shape.tiers[k];
    switch (tier.sell) {
    case SellRule::raised_first:
        return rounded(operand(inputs.first_sell), 2);
    case SellRule::first:
        return rounded.first_price(prices[0], 2);
    case SellRule::raised_own:
        return rounded(prices[k] * tier.sell_factor / 100, 2);
    case SellRule::price_of:
        break;
    }
    return prices[static_cast<std::size_t>(tier.sell_tier) - 1];
}

// ---- even plans ----

// Tier 2 on, each `step` percent below the rounded price before it.
void even_prices(const EvenParams &params, const EvenInputs &inputs, EvenPlanSink &sink, const Rounding &rounded,
                 std::vector<double> &prices) {
    if (prices.size() >= 2)
        check_writable(params.step);
    for (std::size_t k = 1; k < prices.size(); ++k) {
        double previous = k == 1 ? operand(inputs.first_price) : prices[k - 1];
        double raw = previous * (100 - params.step) / 100;
        sink.number(Field::avg, tier_number(k), raw);
        prices[k] = rounded(raw, 2);
        sink.number(Field::avg, tier_number(k), prices[k]);
    }
}

// One share for every tier: total_input / count.
double even_share(const EvenInputs &inputs, EvenPlanSink &sink, std::size_t tiers) {
    if (tiers == 0)
        return 0.0;
    double share = operand(inputs.share);
    for (std::size_t k = 0; k < tiers; ++k)
        sink.number(Field::share, tier_number(k), share);
    return share;
}

// Each tier's share at its price, rounded to a share count; tier 1 at t1_avg.
void even_quantities(const EvenInputs &inputs, EvenPlanSink &sink, const Rounding &rounded, double share,
                     Series &series) {
    if (series.prices.empty())
        return;
    series.prices[0] = operand(inputs.first_price);
    for (std::size_t k = 0; k < series.prices.size(); ++k) {
        double ratio = divide(share, series.prices[k]);
        sink.number(Field::qty, tier_number(k), ratio);
        double r = rounded(ratio, 0);
        sink.number(Field::qty, tier_number(k), r);
        series.quantities[k] = share_count(r);
        sink.whole(Field::qty, tier_number(k), series.quantities[k]);
    }
}

// Each tier sells `target` percent above its own price.
std::vector<double> even_sells(const EvenParams &params, EvenPlanSink &sink, const Rounding &rounded,
                               const std::vector<double> &prices) {
    std::vector<double> sells(prices.size());
    if (!prices.empty())
        check_writable(params.target);
    for (std::size_t k = 0; k < prices.size(); ++k) {
        double raw = prices[k] * (100 + params.target) / 100;
        sink.number(Field::sell_target, tier_number(k), raw);
        sells[k] = rounded(raw, 2);
        sink.number(Field::sell_target, tier_number(k), sells[k]);
    }
    return sells;
}

void even_cums(EvenPlanSink &sink, Series &series) {
    sink.first_cum_from_qty();
    for (std::size_t k = 0; k < series.cums.size(); ++k) {
        series.cums[k] = series.cumulative(k);
        if (k > 0) {
            // the sum, then its int(): the same whole number twice
            sink.whole(Field::cum, tier_number(k), series.cums[k]);
            sink.whole(Field::cum, tier_number(k), series.cums[k]);
        }
    }
}

} // namespace

// The cast drops any fraction: the tables give 95 and 98, but a factor of 97.5 in the second row
// would come back as 97.
int fixed_second_factor(FixedKind kind) { return static_cast<int>(shape_of(kind).tiers[1].buy_factor); }

PlanOutcome fixed_plan(FixedKind kind, const FixedInputs &inputs, const Rounding &rounded) {
    FixedShape shape = shape_of(kind);
    PlanOutcome outcome;
    outcome.pooled_from = shape.pooled_from;
    Series series(shape.count);

    fixed_prices(shape, inputs, rounded, series.prices);
    std::vector<double> shares = fixed_shares(shape, inputs);
    // Tier 1 divides by t1_avg as passed, which the host made a float first.
    series.prices[0] = operand(inputs.first_price);
    for (std::size_t k = 0; k < shape.count; ++k)
        series.quantities[k] = whole_rounded(divide(shares[k], series.prices[k]), rounded);
    for (std::size_t k = 0; k < shape.count; ++k)
        series.cums[k] = series.cumulative(k);

    std::int64_t pool = 0;
    for (std::size_t k = 0; k < shape.count; ++k) {
        double sell = fixed_sell(shape, inputs, rounded, series.prices, k);
        // Every sell quantity goes through zel_round: a float on the way, so
        // a pooled sum is whole only as far as a double holds it.
        std::int64_t lot = series.quantities[k];
        if (k >= shape.pooled_from)
            lot = pool = sum(pool, lot);
        outcome.rows.push_back(series.row(k, sell, share_count(rounded.whole(lot))));
    }
    outcome.first_share = shares[0];
    return outcome;
}

PlanOutcome even_plan(const EvenParams &params, const EvenInputs &inputs, EvenPlanSink &sink,
                      const Rounding &rounded) {
    std::size_t tiers = params.count > 0 ? static_cast<std::size_t>(params.count) : 0;
    PlanOutcome outcome;
    outcome.pooled_from = tiers;
    Series series(tiers);

    even_prices(params, inputs, sink, rounded, series.prices);
    outcome.first_share = even_share(inputs, sink, tiers);
    even_quantities(inputs, sink, rounded, outcome.first_share, series);
    std::vector<double> sells = even_sells(params, sink, rounded, series.prices);
    even_cums(sink, series);
    for (std::size_t k = 0; k < tiers; ++k) {
        TierRow row = series.row(k, sells[k], series.quantities[k]);
        sink.row(row);
        outcome.rows.push_back(row);
    }
    return outcome;
}

double sell_threshold(const TierRow &row, const Rounding &rounded) {
    return row.sell_target - rounded((row.sell_target - row.next_avg) / 2, 2);
}

std::int64_t rebased_first_quantity(double first_share, double sell_target, const Rounding &rounded) {
    return whole_rounded(divide(first_share, sell_target), rounded);
}

} // namespace tavro::strategy
