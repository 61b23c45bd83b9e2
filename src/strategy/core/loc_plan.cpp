#include "strategy/core/loc_plan.hpp"

#include "module/core/rounding.hpp"

#include <algorithm>

namespace tavro::strategy {

namespace {

// No buy is priced above 115 % of the current price.
constexpr double buy_cap = 1.15;

double cents(const Rounding &zel_round, double v) { return zel_round(v, 2); }

double shares(const Rounding &zel_round, double v) { return whole_number(zel_round(v, 0)); }

// The sell price `percent` above the average price.
double target_price(const Rounding &zel_round, const Holding &holding, double percent) {
    return cents(zel_round, holding.average_price * (1.0 + percent / 100));
}

// Shares of `slices` seed slices at `price`, the money divided left to right.
double shares_for(const Rounding &zel_round, const Seed &seed, double slices, double price) {
    return shares(zel_round, divide(divide(slices * seed.total, seed.split, seed.whole_numbers), price));
}

} // namespace

double profit_loss(const Holding &holding) {
    return python_round((divide(holding.current_price, holding.average_price) - 1.0) * 100, 1);
}

double progress_rate(const Holding &holding, double total_seed, const Rounding &zel_round) {
    double total_spending = holding.average_price * holding.quantity;
    return zel_round(divide(total_spending, total_seed) * 100, 1);
}

SellOrders sell_orders(const Holding &holding, const ProfitTarget &target, const Rounding &zel_round) {
    SellOrders sells{};
    if (!target.split) {
        sells.qty = holding.quantity;
        sells.price = target_price(zel_round, holding, target.profit);
        return sells;
    }
    sells.qty_split = shares(zel_round, holding.quantity * (target.split->ratio / 100));
    sells.qty = holding.quantity - sells.qty_split;
    sells.price = target_price(zel_round, holding, target.profit);
    sells.price_split = target_price(zel_round, holding, target.split->profit);
    return sells;
}

BuyOrders buy_prices(const Holding &holding, SellOrders &sells, SellOrderType type, PlanVersion version,
                     const Rounding &zel_round) {
    double capped = holding.current_price * buy_cap;
    double big_factor = version == PlanVersion::v1 ? 1.1 : 1.05;
    BuyOrders buys{};
    buys.price_big = cents(zel_round, std::min(capped, holding.average_price * big_factor));
    buys.price_small = cents(zel_round, std::min(capped, holding.average_price));

    if (type == SellOrderType::after_hours) {
        // After hours the sells never ask less than the current price.
        if (holding.current_price > sells.price)
            sells.price = cents(zel_round, holding.current_price);
        if (holding.current_price > sells.price_split.value_or(0.0))
            sells.price_split = cents(zel_round, holding.current_price);
    } else if (type == SellOrderType::loc) {
        // An LOC buy at or above the LOC sell would trade against it.
        if (buys.price_big >= sells.price)
            buys.price_big = cents(zel_round, sells.price - 0.01);
    }
    return buys;
}

void buy_quantities(BuyOrders &buys, PlanVersion version, double progress_rate, const Seed &seed,
                    const Rounding &zel_round) {
    buys.qty_small = shares_for(zel_round, seed, 1, buys.price_small);
    buys.qty_big = shares_for(zel_round, seed, 1, buys.price_big);

    bool filled = progress_rate >= 100;
    if (filled && version != PlanVersion::other) {
        buys.qty_big = buys.qty_small = 0;
        buys.note = VersionNote::skip;
    } else if ((version == PlanVersion::v2 && progress_rate >= 50) || version == PlanVersion::split) {
        // Past half the seed (or always under Split) only the average-price
        // buy goes out, worth two slices.
        buys.qty_big = 0;
        buys.qty_small = shares_for(zel_round, seed, 2, buys.price_small);
        buys.note = version == PlanVersion::split ? VersionNote::doubled_split : VersionNote::doubled_past_half;
    }
}

} // namespace tavro::strategy
