// tavro: one holding's LOC averaging plan, from its balance row to the day's
// two sells and two LOC buys. The figures come from the plan's core; this
// layer reads the row, converts the caller's values as Python would, logs,
// and places the orders through the module's own functions.
#include "module/bindings.hpp"
#include "strategy/core/loc_plan.hpp"
#include "strategy/plan_faults.hpp"
#include "strategy/planner_calls.hpp"

#include <initializer_list>

namespace tavro {

namespace strategy {

namespace {

// `a + b + ...` as Python adds, left to right: a piece that is no text fails
// with the host's own TypeError.
py::object concatenation(std::initializer_list<py::handle> pieces) {
    auto piece = pieces.begin();
    py::object sum = py::reinterpret_borrow<py::object>(*piece);
    for (++piece; piece != pieces.end(); ++piece) {
        sum = checked(PyNumber_Add(sum.ptr(), piece->ptr()));
    }
    return sum;
}

// int(value), as a double holding the whole number.
double as_whole(py::handle value) { return float_value(to_int(value)); }

py::object whole(double v) { return checked(PyLong_FromDouble(v)); }

// A caller's number about to divide `dividend`: whole numbers and floats as
// Python converts them there; any other object meets the division itself
// first, so that it fails as it would in Python.
double divisor_value(py::handle dividend, py::handle divisor) {
    if (!PyFloat_Check(divisor.ptr()) && !PyLong_Check(divisor.ptr()))
        checked(PyNumber_TrueDivide(dividend.ptr(), divisor.ptr()));
    return float_value(divisor);
}

// The module's `zel_round`, looked up at each use: a host's replacement is
// the one that rounds. What it raises (a negative number) ends the plan.
py::object rounded(py::handle value, std::size_t places) { return global("zel_round")(value, places); }

[[noreturn]] void raise_value_error(const char *format, int count = 0) {
    PyErr_Format(PyExc_ValueError, format, count);
    throw py::error_already_set();
}

// `profit` as P, or as P/Q/R unpacked from its pieces, each piece converted as
// it is taken: a piece that is no number fails before a wrong count does.
ProfitTarget profit_target(py::handle profit) {
    if (!contains(profit, "/"))
        return {float_value(profit), std::nullopt};
    double numbers[3];
    int count = 0;
    for (py::handle piece : profit.attr("split")("/")) {
        double number = float_value(piece);
        if (count == 3)
            raise_value_error("too many values to unpack (expected 3)");
        numbers[count++] = number;
    }
    if (count < 3)
        raise_value_error("not enough values to unpack (expected 3, got %d)", count);
    return {numbers[0], ProfitTarget::SplitPart{numbers[1], numbers[2]}};
}

bool is(py::handle value, const char *text) { return equal(value, py::str(text)); }

SellOrderType sell_order_type(py::handle loc) {
    if (is(loc, "AFTER지정"))
        return SellOrderType::after_hours;
    if (is(loc, "LOC"))
        return SellOrderType::loc;
    return SellOrderType::other;
}

PlanVersion plan_version(py::handle type) {
    if (is(type, "V1.0"))
        return PlanVersion::v1;
    if (is(type, "V2.0"))
        return PlanVersion::v2;
    if (is(type, "Split"))
        return PlanVersion::split;
    return PlanVersion::other;
}

const char *note_text(VersionNote note) {
    switch (note) {
    case VersionNote::skip:
        return " | 매수 진행률 100% 초과, 매수 주문 Skip";
    case VersionNote::doubled_past_half:
        return " | 매수 진행률 50% 초과, LOC평단매수 주문량 2배 적용";
    case VersionNote::doubled_split:
        return " | Split 매수, LOC평단매수 주문량 2배 적용";
    case VersionNote::none:
        break;
    }
    return nullptr;
}

py::str float_text(double v) { return str(py::float_(v)); }

py::object tavro(py::object anum, py::object code, py::object total_seed, py::object split, py::object profit,
                 py::object loc, py::object type) {
    info(py::str("----------"));
    if (holding_value(code, "매입가").is_none()) {
        info(concatenation({code, py::str(" | 잔고 없음")}));
        return py::make_tuple(py::none(), py::none());
    }

    Holding holding{};
    holding.average_price = float_value(holding_value(code, "매입가"));
    py::object full_code = holding_value(code, "종목명");
    holding.quantity = as_whole(holding_value(code, "보유량"));
    holding.current_price = float_value(rounded(holding_value(code, "현재가"), 2));

    ModuleRounding zel_round(float_value);
    double returns = planned([&] { return profit_loss(holding); });
    // The spending that the seed divides is a float, whatever the seed is.
    double seed_total = divisor_value(py::float_(1.0), total_seed);
    double progress = planned([&] { return progress_rate(holding, seed_total, zel_round); });
    info(concatenation({code, py::str(" | 현재가 "), float_text(holding.current_price), py::str(" | 평단 "),
                            float_text(holding.average_price), py::str(" | 목표 "), profit, py::str("%"),
                            py::str(" | 진행률 "), float_text(progress), py::str("%"),
                            py::str(" | 수익율 "), float_text(returns), py::str("%")}));

    ProfitTarget target = profit_target(profit);
    SellOrders sells = planned([&] { return sell_orders(holding, target, zel_round); });

    PlanVersion version = plan_version(type);
    BuyOrders buys =
        planned([&] { return buy_prices(holding, sells, sell_order_type(loc), version, zel_round); });
    Seed seed{seed_total, divisor_value(total_seed, split), PyLong_Check(total_seed.ptr()) && PyLong_Check(split.ptr())};
    planned([&] { buy_quantities(buys, version, progress, seed, zel_round); });
    if (const char *note = note_text(buys.note))
        info(concatenation({code, py::str(note)}));

    py::object price_split = sells.price_split ? py::object(py::float_(*sells.price_split)) : py::object(py::int_(0));
    py::str loc_buy("LOC");
    place_sell({anum, code, whole(sells.qty), py::float_(sells.price), loc, full_code});
    place_sell({anum, code, whole(sells.qty_split), price_split, loc, full_code});
    place_buy({anum, code, whole(buys.qty_big), py::float_(buys.price_big), loc_buy, full_code});
    place_buy({anum, code, whole(buys.qty_small), py::float_(buys.price_small), loc_buy, full_code});
    return py::make_tuple(py::float_(returns), py::float_(progress));
}

} // namespace

} // namespace strategy

void bind_loc_plan(py::module_ &module) {
    module.def("tavro", &strategy::tavro, py::arg("anum"), py::arg("code"), py::arg("total_seed"), py::arg("split"),
               py::arg("profit"), py::arg("loc"), py::arg("type"));
}

} // namespace tavro
