/*
 * Looks up balance cells and places orders through module functions found by name, discarding what
 * an order returns.
 */
#include "strategy/planner_calls.hpp"

namespace tavro::strategy {

namespace {

void place(const char *side, const PlannedOrder &order) {
    // Arguments go by position, so their order must match `buy` and `sell`.
    global(side)(order.anum, order.code, order.qty, order.price, order.loc, order.full_code);
}

} // namespace

py::object holding_value(py::handle code, const char *item) {
    return global("data_find")("코드", code, item);
}

void place_buy(const PlannedOrder &order) { place("buy", order); }
void place_sell(const PlannedOrder &order) { place("sell", order); }

} // namespace tavro::strategy
