// The second phase of an order: the order button pressed, the confirmation
// dialog awaited, read back, compared with the request and answered by the
// order mode. Nothing is answered before every value has matched.
#include "hts/hts.hpp"
#include "hts/order_entry.hpp"

namespace tavro::hts {

namespace {

// Nineteen looks; the twentieth pass raises before it looks.
constexpr int dialog_passes = 20;

constexpr const char *dialog_never_came =
    "주문 확인창 보기가 해제된 상태입니다. 아래와 같이 조치해주세요.\n\n미니주문 > 설정 > 초기화";

// The order as the confirmation dialog shows it.
struct ConfirmedOrder {
    py::object name;
    py::object order_type;
    py::object quantity; // int
    py::object price;    // float
};

py::object dialog(const OrderWindows &windows, const OrderSide &side) {
    return titled(windows.catch_, side.dialog_title);
}

py::object dialog_button(const OrderWindows &windows, const OrderSide &side, const char *button) {
    return titled(dialog(windows, side), button);
}

bool dialog_in_front(const OrderWindows &windows, const OrderSide &side) {
    return equal(windows.top_window.attr("window_text")(), py::str(side.dialog_title));
}

bool in_test_mode() { return equal(global("lock"), py::bool_(true)); }

py::object child_text(py::handle children, int position_from_end) {
    return children[py::int_(position_from_end)].attr("window_text")();
}

ConfirmedOrder read_confirmed_order(const OrderWindows &windows, const OrderSide &side) {
    py::object fin = dialog(windows, side).attr("children")();
    const ConfirmedOrderPositions &at = side.positions;
    ConfirmedOrder order;
    order.name = child_text(fin, at.name).attr("strip")();
    order.order_type = child_text(fin, at.order_type).attr("strip")();
    // int() and float() of the text, with the host's ValueError when it does not convert.
    order.quantity = py::int_(without(child_text(fin, at.quantity), ","));
    order.price = py::float_(without(child_text(fin, at.price), ","));
    return order;
}

// Quantity and price are compared by decimal text, so an int price 12 never
// matches a dialog price read as 12.0.
void compare_with_request(const ConfirmedOrder &order, const OrderRequest &request) {
    if (!equal(order.name, request.full_code))
        refuse_order("UI FAIL: FINAL Full CODE ", order.name, request.full_code);
    if (!equal(order.order_type, request.loc))
        refuse_order("UI FAIL: FINAL LOC ", order.order_type, request.loc);
    if (!equal(str(order.quantity), str(request.qty)))
        refuse_order("UI FAIL: FINAL QTY ", order.quantity, request.qty);
    if (!equal(str(order.price), str(request.price)))
        refuse_order("UI FAIL: FINAL PRICE ", order.price, request.price);
}

enum class Focus { dialog, button };

// Test mode dismisses the dialog, real order mode confirms it; the mode is
// read anew for every answer.
void answer_dialog(const OrderWindows &windows, const OrderSide &side, Focus focus) {
    const char *button = in_test_mode() ? dismiss_button : side.confirm_button;
    if (focus == Focus::dialog)
        dialog(windows, side).attr("set_focus")();
    else
        dialog_button(windows, side, button).attr("set_focus")();
    dialog_button(windows, side, button).attr("click")();
}

void press_order_button(py::handle miniwin, const OrderSide &side) {
    const OrderTab &tab = *side.tab;
    if (!equal(control(miniwin, tab.order_button).attr("window_text")(), py::str(tab.order_button_text)))
        error(side.order_button_failure);
    control(miniwin, tab.order_button).attr("click")();
}

// Sweeps pop-ups between looks until the dialog stands in front, then reads,
// compares and checks everything before the first answer.
ConfirmedOrder answer_when_in_front(const OrderSide &side, const OrderRequest &request,
                                    const OrderWindows &windows) {
    for (int pass = 0;; ++pass) {
        if (pass == dialog_passes - 1)
            error(dialog_never_came);
        if (dialog_in_front(windows, side)) {
            ConfirmedOrder order = read_confirmed_order(windows, side);
            compare_with_request(order, request);
            check_order_form(windows.miniwin, side, request);
            answer_dialog(windows, side, Focus::dialog);
            return order;
        }
        global("order_window_focus")();
    }
}

// An answer that did not take leaves the dialog in front: the form is checked
// again and the button itself focused and clicked, at most twice.
void answer_again_while_in_front(const OrderSide &side, const OrderRequest &request,
                                 const OrderWindows &windows) {
    for (const char *retry : {side.first_retry, side.second_retry}) {
        global("order_window_focus")();
        if (!dialog_in_front(windows, side))
            return;
        info(retry);
        check_order_form(windows.miniwin, side, request);
        answer_dialog(windows, side, Focus::button);
    }
}

} // namespace

void confirm_order(const OrderSide &side, const OrderRequest &request, const OrderWindows &windows) {
    press_order_button(windows.miniwin, side);
    ConfirmedOrder order = answer_when_in_front(side, request, windows);
    answer_again_while_in_front(side, request, windows);
    global("show_unexpected_popup_text")();
    const char *result = in_test_mode() ? side.result_in_test_mode : side.result_in_real_mode;
    info(join({request.code, py::str(result), order.order_type, py::str(" "), order.quantity, py::str(" "),
               order.price}));
}

} // namespace tavro::hts
