// The LOC averaging plan of one holding: its progress against the seed, its
// return, and the day's two sells and two LOC buys. Each step throws the
// fault the host would raise there (plan_arithmetic.hpp); zel_round is the
// module's own attribute, handed in, so that a host's replacement rounds.
#pragma once

#include "strategy/core/plan_arithmetic.hpp"

#include <optional>

namespace tavro::strategy {

// The holding's balance row as the plan reads it.
struct Holding {
    double average_price; // 매입가
    double quantity;      // 보유량, a whole number
    double current_price; // 현재가, already rounded to cents
};

// The money of the plan: `total` divided into `split` equal slices.
struct Seed {
    double total;
    double split;
    bool whole_numbers; // both given as whole numbers: the other zero-division message
};

// The holding's return in percent, by Python's round(x, 1).
double profit_loss(const Holding &holding);

// The money spent on the holding against the seed, in percent, half up to 1 place.
double progress_rate(const Holding &holding, double total_seed, const Rounding &zel_round);

// P alone, or P/Q/R: R percent of the holding sold Q percent above the average.
struct ProfitTarget {
    double profit;
    struct SplitPart {
        double profit, ratio;
    };
    std::optional<SplitPart> split;
};

struct SellOrders {
    double qty, price;
    double qty_split;
    // Nothing while the target has no split part: the whole number 0.
    std::optional<double> price_split;
};

SellOrders sell_orders(const Holding &holding, const ProfitTarget &target, const Rounding &zel_round);

enum class SellOrderType { after_hours, loc, other }; // "AFTER지정", "LOC", any other
enum class PlanVersion { v1, v2, split, other };       // "V1.0", "V2.0", "Split", any other
enum class VersionNote { none, skip, doubled_past_half, doubled_split };

struct BuyOrders {
    double price_big, qty_big;
    double price_small, qty_small;
    VersionNote note;
};

// The buy prices and the order type's adjustments, which may raise the
// sells' prices too; the quantities are left at 0.
BuyOrders buy_prices(const Holding &holding, SellOrders &sells, SellOrderType type, PlanVersion version,
                     const Rounding &zel_round);

// The quantities of `buys` from the seed's slices, then the version rule.
void buy_quantities(BuyOrders &buys, PlanVersion version, double progress_rate, const Seed &seed,
                    const Rounding &zel_round);

} // namespace tavro::strategy
