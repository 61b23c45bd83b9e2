// make_table's closing steps, the same for every plan: the current tier, the
// re-basing of tier 1 in the host's screen, the day's main order and the
// extra orders on the neighbouring rows, and the result.
#include "strategy/plan_faults.hpp"
#include "strategy/planner_calls.hpp"
#include "strategy/tier_table.hpp"

#include <string>

namespace tavro::strategy {

namespace {

// The order mode: test orders stop at the confirmation dialog.
bool in_test_mode() { return equal(global("lock"), py::bool_(true)); }

void say(std::initializer_list<py::handle> pieces) { global("info")(join(pieces)); }

py::object order_type_now() { return global("time_is")()[py::int_(2)]; }

enum class Side { buy, sell };

// One order of the day, always of the order type that time_is gives; the
// quantity and price are computed before the stock name is looked up.
class DayOrders {
public:
    DayOrders(const TierCall &call, py::object order_type) : call_(call), order_type_(std::move(order_type)) {}

    void place(Side side, py::object qty, py::object price) const {
        PlannedOrder order{call_.anum, call_.code, std::move(qty), std::move(price), order_type_,
                           holding_value(call_.code, "종목명")};
        if (side == Side::sell)
            place_sell(order);
        else
            place_buy(order);
    }

private:
    const TierCall &call_;
    py::object order_type_;
};

// Fields of a row object, by position.
enum Position { cum_at = 0, label_at = 1, sell_target_at = 2, target_qty_at = 3, next_avg_at = 4, next_qty_at = 5 };

py::object field(const BuiltPlan &plan, std::size_t row, Position position) {
    return plan.rows[row][py::int_(static_cast<int>(position))];
}

// Tier 1 re-based at its sell price: the host's tier-1 price field takes the
// new price, and what tier 1 holds beyond its quantity at that price is sold
// at the old tier-1 price.
void rebase_first_tier(const TierCall &call, const BuiltPlan &plan, const DayOrders &orders, const py::object &diff_qty) {
    const TierRow &first = plan.outcome.rows[0];
    py::object sell_target = field(plan, 0, sell_target_at);
    say({py::str("1티어 "), call.t1_avg, py::str("달러에서 "), sell_target, py::str("달러로 갱신")});
    py::object screen = call.parent.attr("root").attr("ids").attr("sm").attr("get_screen")("CLASS_SCREEN_2");
    screen.attr("ids").attr("orvane_unit_price").attr("text") = str(sell_target);
    call.parent.attr("orv_save")();

    std::int64_t new_qty = planned(
        [&] { return rebased_first_quantity(plan.outcome.first_share, first.sell_target, ModuleRounding(plan_float)); });
    py::int_ delta_qty(first.cum - new_qty);
    say({py::str("1티어 갱신으로 인한 잔고량 차이는 "), delta_qty,
         py::str("개이며, 기존 1티어 가격으로 매도하여 잔고량을 맞춥니다.")});
    py::object excess = delta_qty - diff_qty;
    // A float price, as the confirmation dialog reads it back, also for a
    // whole-number tier-1 price.
    if (compare(excess, 0, Py_GT))
        orders.place(Side::sell, to_int(excess), checked(PyNumber_Float(call.t1_avg.ptr())));
}

// The sells of rows above the current one and the buys of rows below it,
// each when the price has already passed that row. A row of a fixed plan's
// pool is not sold again: its lot is inside the current row's sell quantity.
void place_neighbour_orders(const TierCall &call, const BuiltPlan &plan, const DayOrders &orders, std::size_t n) {
    const std::size_t count = plan.outcome.rows.size();
    auto pooled = [&plan](std::size_t row) { return row >= plan.outcome.pooled_from; };
    const py::object &price = call.now_price;
    if (n >= 3 && compare(price, field(plan, n - 1, sell_target_at), Py_GT) && !pooled(n - 2))
        orders.place(Side::sell, to_int(field(plan, n - 2, target_qty_at)), field(plan, n - 2, sell_target_at));
    if (n >= 2 && compare(price, field(plan, n, sell_target_at), Py_GT) && !pooled(n - 1))
        orders.place(Side::sell, to_int(field(plan, n - 1, target_qty_at)), field(plan, n - 1, sell_target_at));
    if (n + 1 < count && compare(price, field(plan, n, next_avg_at), Py_LT))
        orders.place(Side::buy, to_int(field(plan, n + 1, next_qty_at)), field(plan, n + 1, next_avg_at));
    if (n + 2 < count && compare(price, field(plan, n + 1, next_avg_at), Py_LT))
        orders.place(Side::buy, to_int(field(plan, n + 2, next_qty_at)), field(plan, n + 2, next_avg_at));
}

} // namespace

py::object close_tier_plan(const TierCall &call, const BuiltPlan &plan) {
    const std::vector<TierRow> &rows = plan.outcome.rows;
    std::string cums;
    for (const TierRow &row : rows)
        cums += std::to_string(row.cum) + "  ";
    py::str qty_list(cums);
    if (equal(call.code, py::str("LETMEKNOW")))
        return py::make_tuple(qty_list, py::object(global("zel").attr("t1")[py::int_(0)]));

    std::size_t n = 0;
    while (n < rows.size() && !compare(py::int_(rows[n].cum), call.now_qty, Py_GE))
        ++n;
    if (n == rows.size()) {
        error(join({call.code, py::str(" 종목의 티어별 누적수량입니다.\n\n"), qty_list,
                    py::str("\n\n투자금과 1티어 매입가를 확인해주세요.")}));
    }
    const TierRow &current = rows[n];
    py::object diff_qty = to_int(py::int_(current.cum) - call.now_qty);
    say({call.code, py::str(" 현재 "), field(plan, n, label_at), py::str("이며, 현재가 "), call.now_price,
         py::str(" USD 입니다.")});
    if (compare(diff_qty, 0, Py_GT))
        say({py::str("현재 보유량은 "), to_int(call.now_qty), py::str("개이며 티어 기준 대비 "), diff_qty,
             py::str("개 모자랍니다.")});

    DayOrders orders(call, order_type_now());
    double threshold = planned([&] { return sell_threshold(current, ModuleRounding(plan_float)); });

    py::object sell_target = field(plan, n, sell_target_at);
    py::object now_type;
    if (n == 0 && compare(call.now_price, sell_target, Py_GE)) {
        now_type = py::str("1티어_갱신_END_NOMATCH");
        rebase_first_tier(call, plan, orders, diff_qty);
    } else if (compare(call.now_price, py::float_(threshold), Py_GE)) {
        now_type = join({py::str("매도_"), order_type_now()});
        if (n != 0)
            orders.place(Side::sell, to_int(field(plan, n, target_qty_at) - diff_qty), sell_target);
    } else {
        now_type = join({py::str("매수_"), order_type_now()});
        // The last row has no next tier to buy.
        if (!current.last)
            orders.place(Side::buy, to_int(field(plan, n, next_qty_at) + diff_qty), field(plan, n, next_avg_at));
    }
    place_neighbour_orders(call, plan, orders, n);

    py::list before;
    if (in_test_mode()) {
        for (int i = 0; i < 7; ++i)
            before.append(py::int_(0));
    } else {
        before.append(call.code);
        before.append(sell_target);
        before.append(field(plan, n, cum_at));
        before.append(field(plan, n, next_avg_at));
        before.append(now_type);
        before.append(call.total_input);
        before.append(call.t1_avg);
    }
    return py::make_tuple(py::object(plan.rows[n]), before, diff_qty);
}

} // namespace tavro::strategy
