#include "hts/cancel_load.hpp"

#include "hts/hts.hpp"
#include "hts/mini_order_controls.hpp"

#include <utility>

namespace tavro::hts {

namespace {

constexpr const CancelTab &cancel_tab = mini_order_controls.cancel;
constexpr const char *unfilled_list_title = "실시간미체결";

// Four working passes; the fifth only raises.
constexpr int passes = 5;

bool is_false(py::handle result) { return equal(result, py::bool_(false)); }

} // namespace

OrderNumberLoader::OrderNumberLoader(py::object mini_order, py::object hts_app)
    : mini_order_(std::move(mini_order)), hts_app_(std::move(hts_app)) {}

void OrderNumberLoader::operator()() const {
    // Keys go to the control that holds the keyboard focus, and the last
    // pass's clicks left it on a button: the field takes it first, or the
    // number of an order cancelled already would stay in it.
    control(mini_order_, cancel_tab.order_number).attr("set_keyboard_focus")();
    control(mini_order_, cancel_tab.order_number).attr("type_keys")("{0}");
    if (!press_unfilled_button())
        info("미 클릭 오류");

    for (int pass = 0; pass < passes; ++pass) {
        if (pass == passes - 1)
            error("UI Fail: Reset Order");

        Attempt outcome = Attempt::recover;
        attempt([&] { outcome = click_into_list(); });
        if (outcome == Attempt::clicked)
            return;
        if (outcome == Attempt::recover)
            recover();
    }
}

// The main attempt of a pass. A failure that escapes it (the existence test
// itself failing) sends the pass to the recovery, as an absent list does.
OrderNumberLoader::Attempt OrderNumberLoader::click_into_list() const {
    if (is_false(unfilled_list().attr("exists")())) {
        info("실시간미체결 재시도");
        return Attempt::recover;
    }
    bool clicked = attempt([&] {
        unfilled_list().attr("set_focus")();
        unfilled_list().attr("click_input")();
    });
    if (clicked)
        return Attempt::clicked;
    info("미체결 클릭 오류");
    return Attempt::next_pass;
}

// Tests the list once more, unguarded, and presses "미" again while it is
// still absent.
void OrderNumberLoader::recover() const {
    if (is_false(unfilled_list().attr("exists")())) {
        info("실시간미체결 활성화 재시도");
        if (!press_unfilled_button())
            info("미체결 클릭 오류");
    } else {
        info("실시간미체결 확인, 재시도");
    }
}

bool OrderNumberLoader::press_unfilled_button() const {
    return attempt([&] {
        titled(mini_order_, cancel_tab.unfilled_button).attr("set_focus")();
        titled(mini_order_, cancel_tab.unfilled_button).attr("click")();
    });
}

py::object OrderNumberLoader::unfilled_list() const { return titled(hts_app_, unfilled_list_title); }

} // namespace tavro::hts
