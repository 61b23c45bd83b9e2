// account: opens the mini-order window (2102) and selects the order account
// in it. check_deep: logs the order mode and checks that the window is laid
// out as the order entry expects. unlock: real orders from now on.
#include "hts/account_walk.hpp"
#include "hts/hts.hpp"
#include "hts/mini_order_controls.hpp"
#include "module/bindings.hpp"

namespace tavro {

namespace {

void account(py::object my_account) {
    py::object hts_app = hts::connect();
    py::object main_window = hts::main_window(hts_app);
    hts::open_hts_screen(main_window, "2102", hts::mini_order_title);
    hts::titled(main_window, hts::mini_order_title).attr("set_focus")();
    // The box is addressed by its own handle, whatever tab the window shows.
    py::object handle = hts::control(hts::titled(main_window, hts::mini_order_title), "Edit2").attr("handle");
    py::object account_box = call(hts_app.attr("window"), {}, {{"handle", handle}});
    hts::outline(account_box);
    hts::select_account_by_arrows(account_box, my_account);
}

using hts::mini_order_controls;

// What check_deep raises when an order tab's field labels are not the
// expected ones.
struct TabCheck {
    const hts::OrderTab &tab;
    const char *labels_failure;
};

const TabCheck buy_check{mini_order_controls.buy, "UI FAIL: BUY"};
const TabCheck sell_check{mini_order_controls.sell, "UI FAIL: SELL"};

// Enters the test symbol on the buy tab; the currency label must then read
// "(USD)". While it reads another currency the symbol field has another
// name, and the HTS is given a second to load the symbol's market.
void check_currency(py::handle miniwin) {
    py::object label = hts::control(miniwin, mini_order_controls.currency_label);
    hts::outline(label);
    py::str us_dollars(mini_order_controls.us_dollars);
    bool usd = equal(label.attr("window_text")(), us_dollars);
    const char *symbol_field =
        usd ? mini_order_controls.buy.fields.symbol : mini_order_controls.symbol_outside_us_dollars;
    hts::control(miniwin, symbol_field).attr("set_text")("QQQ");
    hts::control(miniwin, symbol_field).attr("type_keys")("{ENTER}");
    if (!usd)
        sleep(1);
    if (!equal(label.attr("window_text")(), us_dollars))
        error("UI FAIL: USD ERROR");
}

// A box that lets the HTS fill a field by itself: found by its title, it must
// read that title and stay unticked once told so.
void check_automatic_box(py::handle miniwin, const char *title, const char *failure) {
    py::object box = hts::titled(miniwin, title);
    hts::outline(box);
    if (!equal(box.attr("window_text")(), py::str(title)))
        error(failure);
    hts::set_check_box(box, false);
    if (!equal(box.attr("get_check_state")(), py::int_(0)))
        error(failure);
}

// The automatic boxes and the field labels of the selected tab.
void check_tab_controls(py::handle miniwin, const TabCheck &check) {
    if (check.tab.auto_whole_holding_box != nullptr)
        check_automatic_box(miniwin, check.tab.auto_whole_holding_box, "UI FAIL: Auto 100%");
    check_automatic_box(miniwin, check.tab.auto_price_box, "UI FAIL: Auto Price");
    hts::outline(miniwin);
    const auto &labels = check.tab.field_labels;
    py::str joined = join({hts::control(miniwin, labels[0]).attr("window_text")(),
                           hts::control(miniwin, labels[1]).attr("window_text")(),
                           hts::control(miniwin, labels[2]).attr("window_text")(),
                           hts::control(miniwin, labels[3]).attr("window_text")()});
    if (!equal(joined, py::str(mini_order_controls.field_labels_text)))
        error(check.labels_failure);
}

void check_deep() {
    // Connecting comes first: without a running HTS the call fails before
    // it logs anything.
    py::object hts_app = hts::connect();
    if (in_test_mode())
        info("매매기능 잠금: 테스트 모드");
    else
        info("매매기능 잠금 해제: 실제 주문 모드");
    py::object miniwin = hts::mini_order_window(hts_app);

    hts::select_tab(miniwin, buy_check.tab.text, buy_check.tab.failure);
    check_currency(miniwin);
    check_tab_controls(miniwin, buy_check);

    hts::select_tab(miniwin, sell_check.tab.text, sell_check.tab.failure);
    check_tab_controls(miniwin, sell_check);
}

void unlock() { set_global("lock", py::bool_(false)); }

} // namespace

void bind_account(py::module_ &module) {
    module.def("account", &account, py::arg("my_account"));
    module.def("check_deep", &check_deep);
    module.def("unlock", &unlock);
}

} // namespace tavro
