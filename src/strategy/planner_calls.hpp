// What the planners reach of the rest of the module: zel_round, the balance
// lookup and the two order functions, each read from the module's attributes
// at the moment of use, so a host or a test that replaces one is seen; and
// how a planner reads the numbers that the host hands it.
#pragma once

#include "module/host.hpp"
#include "strategy/core/plan_arithmetic.hpp"

namespace tavro::strategy {

// float() of a number: an int or a float as Python's float arithmetic reads
// it, any other value through its float().
double float_value(py::handle value);

// A number that the host computed for a tier plan, which goes on with it as a
// float; another kind of result is refused.
double plan_float(py::handle result);

// The planners' zel_round: the module's attribute at each use. While it is
// the module's own function the rounding stays native; a replacement gets
// every number the plan rounds, and `read` takes the float out of its answer.
class ModuleRounding final : public Rounding {
public:
    using Reading = double (*)(py::handle);

    // `first_price`: t1_avg as passed, where a tier plan rounds it.
    explicit ModuleRounding(Reading read, py::handle first_price = py::handle())
        : read_(read), first_price_(first_price) {}

    double operator()(double v, std::size_t places) const override;
    double whole(std::int64_t v) const override;
    double first_price(double v, std::size_t places) const override;

private:
    double through(const py::object &function, py::handle value, std::size_t places) const;

    Reading read_;
    py::handle first_price_;
};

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
