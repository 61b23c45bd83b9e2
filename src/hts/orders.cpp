// buy and sell: one order of the side through the mini-order window, entered,
// read back from the confirmation dialog and answered by the order mode.
#include "hts/account_walk.hpp"
#include "hts/order_entry.hpp"
#include "module/bindings.hpp"

namespace tavro {

namespace {

void place_order(const hts::OrderSide &side, const hts::OrderRequest &request) {
    // `qty <= 0` as Python evaluates it: a text raises the host's TypeError.
    if (compare(request.qty, 0, Py_LE))
        return;
    // After an account walk that did not settle the box may show the
    // account asked for while the HTS has moved to another: no order until
    // a walk settles again.
    hts::refuse_order_while_unsettled();
    hts::OrderWindows windows = hts::enter_order_form(side, request);
    hts::confirm_order(side, request, windows);
}

} // namespace

void bind_orders(py::module_ &module) {
    for (const hts::OrderSide *side : {&hts::buy_side, &hts::sell_side})
        module.def(
            side->function,
            [side](py::object anum, py::object code, py::object qty, py::object price, py::object loc,
                   py::object full_code) { place_order(*side, {anum, code, qty, price, loc, full_code}); },
            py::arg("anum"), py::arg("code"), py::arg("qty"), py::arg("price"), py::arg("loc"), py::arg("full_code"));
}

} // namespace tavro
