// fin: puts the real-time unfilled-order screen (2152) in front of the user,
// on the US market with its two boxes ticked, and leaves it open.
#include "hts/hts.hpp"
#include "module/bindings.hpp"

namespace tavro {

namespace {

constexpr const char *unfilled_title = "[2152] 계좌정보(T) - 해외주식 실시간미체결";
constexpr const char *us_market = "미국";

// From the end of the market list up, at most nine entries, until it shows
// the US market; a list without it is left where the ninth step put it.
void select_us_market(py::handle market) {
    if (equal(market.attr("window_text")(), py::str(us_market)))
        return;
    market.attr("click")();
    market.attr("type_keys")("{END}{ENTER}");
    for (int step = 0; step < 9; ++step) {
        market.attr("type_keys")("{UP}");
        if (equal(market.attr("window_text")(), py::str(us_market)))
            return;
    }
}

void tick(py::handle box) {
    if (!equal(box.attr("get_check_state")(), py::int_(1)))
        hts::set_check_box(box, true);
}

void fin() {
    py::object main_window = hts::main_window(hts::connect());
    global("send_keys")("{VK_ESCAPE}{VK_ESCAPE}{VK_ESCAPE}");
    info("----------");
    hts::open_hts_screen(main_window, "2152", unfilled_title);
    py::object unfilled_screen = hts::titled(main_window, unfilled_title);
    unfilled_screen.attr("set_focus")();
    select_us_market(hts::control(unfilled_screen, "Edit1"));
    tick(hts::control(unfilled_screen, "Button8"));
    tick(hts::control(unfilled_screen, "Button5"));
}

} // namespace

void bind_unfilled(py::module_ &module) { module.def("fin", &fin); }

} // namespace tavro
