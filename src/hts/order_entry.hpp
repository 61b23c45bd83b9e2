// The two phases of one order through the mini-order window: the form of the
// side's tab filled in and read back, then the order button, the
// confirmation dialog read back and answered. They share these types.
#pragma once

#include "hts/order_side.hpp"
#include "module/host.hpp"

namespace tavro::hts {

// The six arguments of buy() and sell(), as the caller gave them.
struct OrderRequest {
    py::object anum;
    py::object code;
    py::object qty;
    py::object price;
    py::object loc;
    py::object full_code;
};

// The windows the first phase addressed and the second works on: lookups of
// the automation layer, resolved anew at each use.
struct OrderWindows {
    py::object catch_;      // the automation layer's application object
    py::object top_window;  // the HTS front window
    py::object miniwin;     // the mini-order window, by its handle
};

// Refuses the order: raises `check` + what the HTS shows + " not " + what was
// requested, each taken by str().
[[noreturn]] inline void refuse_order(const char *check, py::handle shown, py::handle requested) {
    error(join({py::str(check), shown, py::str(" not "), requested}));
}

// Refuses the order while a confirmation dialog of either side or a price
// warning stands, in front or behind: answering it would book an order that
// this call did not enter.
void refuse_open_order_windows(py::handle catch_);

// Addresses the mini-order window, selects and checks the side's tab, fills
// in the form until it reads back as the request (at most four attempts) and
// refuses an unexpected window in front.
OrderWindows enter_order_form(const OrderSide &side, const OrderRequest &request);

// Reads the side's form anew, field by field; the first field that does not
// show its argument raises "UI FAIL: DEEP ".
void check_order_form(py::handle miniwin, const OrderSide &side, const OrderRequest &request);

// Presses the order button, waits for the confirmation dialog, compares it
// with the request and answers it by the order mode. Only the dialog read
// and compared is answered; the result line is written only once neither it
// nor a price warning that came after its answer stands, and in real order
// mode as soon as that holds.
// Once answered, the dialog going is the answer having taken; a real order
// whose call fails after its confirm says that it may have been placed.
void confirm_order(const OrderSide &side, const OrderRequest &request, const OrderWindows &windows);

} // namespace tavro::hts
