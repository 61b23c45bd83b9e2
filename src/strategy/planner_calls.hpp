// What the planners reach of the rest of the module: the balance lookup and
// the two order functions, each read from the module's attributes at the
// moment of use, so a host or a test that replaces one is seen.
#pragma once

#include "module/host.hpp"

namespace tavro::strategy {

// One order as `buy` and `sell` take it, in their argument order.
struct PlannedOrder {
    py::object anum, code, qty, price, loc, full_code;
};

// data_find("코드", code, item): the holding's cell, a float, a text or None.
py::object holding_value(py::handle code, const char *item);

// buy(*order) or sell(*order); whatever they raise ends the planner's call.
void place_buy(const PlannedOrder &order);
void place_sell(const PlannedOrder &order);

} // namespace tavro::strategy
