// The second phase of an order: the order button pressed, the confirmation
// dialog awaited, read back, compared with the request and answered by the
// order mode. Nothing is answered before every value has matched.
#include "hts/hts.hpp"
#include "hts/order_entry.hpp"
#include "hts/popup_guards.hpp"

namespace tavro::hts {

namespace {

// Nineteen looks; the twentieth pass raises before it looks.
constexpr int dialog_passes = 20;

constexpr const char *dialog_never_came =
    "주문 확인창 보기가 해제된 상태입니다. 아래와 같이 조치해주세요.\n\n미니주문 > 설정 > 초기화";

// Added, on a line of its own, to the message of a failure that ends a real
// order's call once its confirm has been pressed: the confirm may still
// take, or have taken, so the call must not simply be repeated.
constexpr const char *placement_unknown = "주문 확인 응답 지연: 주문 체결 여부를 확인해주세요.";

// The order as the confirmation dialog shows it.
struct ConfirmedOrder {
    py::object name;
    py::object order_type;
    py::object quantity; // int
    py::object price;    // float
};

// The confirmation dialog that this call read and compared, by its handle:
// every later test, read, focus and click meets that window and no other
// of the same title.
struct Dialog {
    py::object hts_app;
    py::object handle;

    py::object window() const { return call(hts_app.attr(interned("window")), {}, {{"handle", handle}}); }
    py::object button(const char *title) const { return titled(window(), title); }
    bool stands() const { return standing(window()); }
    py::object first_control_text() const {
        return window().attr(interned("children"))()[py::int_(0)].attr(interned("window_text"))();
    }
};

py::object child_text(py::handle children, int position_from_end) {
    return children[py::int_(position_from_end)].attr(interned("window_text"))();
}

ConfirmedOrder read_confirmed_order(const Dialog &dialog, const OrderSide &side) {
    py::object controls = dialog.window().attr(interned("children"))();
    const ConfirmedOrderPositions &at = side.positions;
    ConfirmedOrder order;
    order.name = child_text(controls, at.name).attr(interned("strip"))();
    order.order_type = child_text(controls, at.order_type).attr(interned("strip"))();
    // int() and float() of the text, with the host's ValueError when it does not convert.
    order.quantity = py::int_(without(child_text(controls, at.quantity), ","));
    order.price = py::float_(without(child_text(controls, at.price), ","));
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

void press_order_button(const OrderWindows &windows, const OrderSide &side) {
    const OrderTab &tab = *side.tab;
    if (!equal(control(windows.miniwin, tab.order_button).attr(interned("window_text"))(), py::str(tab.order_button_text)))
        error(side.order_button_failure);
    // Whatever dialog or warning comes after the press is this order's own.
    refuse_open_order_windows(windows.hts_app);
    control(windows.miniwin, tab.order_button).attr(interned("click"))();
}

py::object front_handle(const OrderWindows &windows) {
    return windows.top_window.attr(interned("wrapper_object"))().attr(interned("handle"));
}

// Sweeps pop-ups between looks until the side's dialog stands in front, and
// returns that window, the one whose title was read.
Dialog wait_for_dialog(const OrderSide &side, const OrderWindows &windows) {
    for (int pass = 0;; ++pass) {
        if (pass == dialog_passes - 1)
            error(dialog_never_came);
        py::object front = windows.top_window.attr(interned("wrapper_object"))();
        if (equal(front.attr(interned("window_text"))(), py::str(side.dialog_title)))
            return {windows.hts_app, front.attr(interned("handle"))};
        global("order_window_focus")();
    }
}

enum class Focus { dialog, button };

// The answers to one read dialog, and the result line they lead to.
class DialogAnswers {
  public:
    DialogAnswers(const OrderSide &side, const OrderRequest &request, const OrderWindows &windows, Dialog dialog,
                  ConfirmedOrder order)
        : side_(side), request_(request), windows_(windows), dialog_(std::move(dialog)), order_(std::move(order)),
          earlier_warnings_(standing_price_warnings(windows.hts_app)) {}

    bool in_front() const { return equal(front_handle(windows_), dialog_.handle); }

    // Test mode dismisses the dialog, real order mode confirms it; the mode
    // is read anew for every answer.
    void answer(Focus focus) {
        confirmed_ = !in_test_mode();
        const char *button = confirmed_ ? side_.confirm_button : dismiss_button;
        if (focus == Focus::dialog)
            dialog_.window().attr(interned("set_focus"))();
        else
            dialog_.button(button).attr(interned("set_focus"))();
        dialog_.button(button).attr(interned("click"))();
        log_if_booked();
    }

    // Answers a price warning that the answer brought, among the pop-ups.
    void sweep() {
        global("order_window_focus")();
        log_if_booked();
    }

    // One retry step. The dialog going away is an earlier answer having
    // taken, whenever it goes: a step that fails once it has gone, or while
    // it goes within the wait for a queued answer (its lookup, focus or
    // click meeting no window, the form changed as the order went), ends
    // the retries, and false is returned. A step that fails while the dialog
    // still stands raises its failure.
    template <class Step>
    bool retry(Step &&step) {
        try {
            step();
            return true;
        } catch (py::error_already_set &failure) {
            if (!failure.matches(PyExc_Exception) || !dialog_wait_.until([&] { return !dialog_.stands(); }))
                throw;
            log_if_booked();
            return false;
        }
    }

    // Gives the answers still queued in the HTS their time: the dialog's,
    // then, for a confirm, the "예(&Y)" given to a price warning that the
    // confirm brought, which holds the order until the HTS handles it. The
    // result line is written when the order has been booked meanwhile.
    void settle() {
        if (dialog_wait_.until([&] { return !dialog_.stands(); }) && confirmed_)
            warning_wait_.until([&] { return !held_by_warning(); });
        log_if_booked();
    }

    // Refuses to end while an unexpected window, the dialog or a price
    // warning stands; otherwise writes the result line.
    void finish() {
        settle();
        global("show_unexpected_popup_text")();
        if (dialog_.stands())
            error(dialog_.first_control_text());
        py::object warning = standing_price_warning(windows_.hts_app);
        if (!warning.is_none())
            error(warning);
        write_result_line();
    }

    bool confirmed() const { return confirmed_; }

  private:
    // Whether a price warning that came after the first answer stands.
    bool held_by_warning() const {
        for (auto warning : standing_price_warnings(windows_.hts_app))
            if (!earlier_warnings_.contains(warning.first))
                return true;
        return false;
    }

    // A confirm whose dialog has gone, with no price warning holding the
    // order back, has booked it: the line is written before any later
    // check can raise, so the log never hides a placed order.
    void log_if_booked() {
        if (confirmed_ && !logged_ && !dialog_.stands() && !held_by_warning())
            write_result_line();
    }

    void write_result_line() {
        if (logged_)
            return;
        const char *result = in_test_mode() ? side_.result_in_test_mode : side_.result_in_real_mode;
        info(join({request_.code, py::str(result), order_.order_type, py::str(" "), order_.quantity, py::str(" "),
                   order_.price}));
        logged_ = true;
    }

    const OrderSide &side_;
    const OrderRequest &request_;
    const OrderWindows &windows_;
    Dialog dialog_;
    ConfirmedOrder order_;
    // The price warnings that stood before the first answer: none that an
    // answer of this call brought (a late press of an earlier call's, say).
    py::dict earlier_warnings_;
    LateAnswerWait dialog_wait_;
    LateAnswerWait warning_wait_;
    bool confirmed_ = false;
    bool logged_ = false;
};

} // namespace

void refuse_open_order_windows(py::handle hts_app) {
    for (const OrderSide *side : {&buy_side, &sell_side})
        if (standing(titled(hts_app, side->dialog_title)))
            error(join({py::str("UI FAIL: OPEN "), py::str(side->dialog_title)}));
    py::object warning = standing_price_warning(hts_app);
    if (!warning.is_none())
        error(join({py::str("UI FAIL: OPEN "), warning}));
}

// Everything is read, compared and checked before the first answer. An answer
// that did not take leaves the dialog in front: the form is checked again and
// the button itself focused and clicked, at most twice. Every answer is
// followed by a sweep. A busy HTS handles an answer late, so the dialog may
// go in the middle of a retry, or only after the last one.
void confirm_order(const OrderSide &side, const OrderRequest &request, const OrderWindows &windows) {
    press_order_button(windows, side);
    Dialog dialog = wait_for_dialog(side, windows);
    ConfirmedOrder order = read_confirmed_order(dialog, side);
    compare_with_request(order, request);
    check_order_form(windows.miniwin, side, request);
    DialogAnswers answers(side, request, windows, std::move(dialog), std::move(order));
    answers.answer(Focus::dialog);
    try {
        answers.sweep();
        for (const char *retry : {side.first_retry, side.second_retry}) {
            if (!answers.in_front())
                break;
            info(retry);
            bool retried = answers.retry([&] {
                check_order_form(windows.miniwin, side, request);
                answers.answer(Focus::button);
            });
            // A dialog gone in the middle of the step has taken an answer,
            // which may have brought a price warning like any other.
            answers.sweep();
            if (!retried)
                break;
        }
        answers.finish();
    } catch (py::error_already_set &failure) {
        // In test mode only "취소" was pressed: nothing can have been booked.
        if (!answers.confirmed() || !failure.matches(PyExc_Exception))
            throw;
        // A confirm that took, or takes now, is logged before the failure.
        attempt([&] { answers.settle(); });
        error(join({failure.value(), py::str("\n"), py::str(placement_unknown)}));
    }
}

} // namespace tavro::hts
