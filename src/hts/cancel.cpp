// reset_order: cancels the open orders one per pass through the "정정/취소"
// tab of the mini-order window. Cancellations are real in every order mode.
#include "hts/cancel_load.hpp"
#include "hts/hts.hpp"
#include "hts/mini_order_controls.hpp"
#include "module/bindings.hpp"

#include <string>

namespace tavro {

namespace {

constexpr const hts::CancelTab &cancel_tab = hts::mini_order_controls.cancel;
constexpr const char *cancel_dialog = "해외주식 취소 주문확인";
constexpr const char *notices[] = {"안내", "주문번호확인"};

constexpr int passes = 10;
constexpr int confirmation_polls = 10;

py::object front_title(py::handle hts_app) { return hts::front_window(hts_app).attr("window_text")(); }

bool front_is(py::handle hts_app, const char *title) { return equal(front_title(hts_app), py::str(title)); }

// Presses `button` of the top-level window `dialog`: focus it, then look both
// up again and click.
void press(py::handle hts_app, const char *dialog, const char *button) {
    hts::titled(hts::titled(hts_app, dialog), button).attr("set_focus")();
    hts::titled(hts::titled(hts_app, dialog), button).attr("click")();
}

// Answers "안내" or "주문번호확인" when one stands in front, logging `prefix`
// and its first control's text. Returns whether it answered one.
bool answer_notice(py::handle hts_app, const char *prefix) {
    for (const char *notice : notices) {
        if (!front_is(hts_app, notice))
            continue;
        py::object text = hts::front_window(hts_app).attr("children")()[py::int_(0)].attr("window_text")();
        info(join({py::str(prefix), text}));
        press(hts_app, notice, "확인");
        return true;
    }
    return false;
}

// The digits of an order number without leading zeros, so that "0001001"
// and "1001" name one order; empty when the text holds no digit but zeros.
std::string order_number_digits(py::handle text) {
    std::string digits;
    for (char c : std::string(str(text)))
        if (c >= '0' && c <= '9')
            digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    return digits;
}

// Whether the cancel confirmation names an order other than `loaded`, the
// number read from the order-number field. On a busy HTS a confirmation can
// come late, after another order was loaded. Only a number shown after the
// dialog's "주문번호" label counts against it; a dialog without one, or a
// field read empty, says nothing.
bool names_other_order(py::handle hts_app, py::handle loaded) {
    std::string loaded_digits = order_number_digits(loaded);
    if (loaded_digits.empty())
        return false;
    py::list texts;
    for (py::handle child : hts::titled(hts_app, cancel_dialog).attr("children")())
        texts.append(child.attr("window_text")());
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        if (!equal(texts[i], py::str("주문번호")))
            continue;
        std::string shown = order_number_digits(texts[i + 1]);
        return !shown.empty() && shown != loaded_digits;
    }
    return false;
}

// Presses "확인" of the cancel confirmation when it names the order loaded;
// otherwise dismisses it with "취소". Returns whether it confirmed.
bool confirm_loaded(py::handle hts_app, py::handle loaded) {
    if (names_other_order(hts_app, loaded)) {
        info("오류대응: 취소주문창 감지되어 취소 시도");
        press(hts_app, cancel_dialog, "취소");
        return false;
    }
    press(hts_app, cancel_dialog, "확인");
    return true;
}

// Presses "취소(F8)" unless a cancel confirmation of the loaded order is
// already open, then waits for the confirmation and confirms it, with two
// extra confirmations for a dialog that stays. Returns the stop counter as
// the step leaves it.
py::object cancel_loaded_order(py::handle hts_app, py::handle miniwin, py::handle loaded, py::object stop_sign) {
    bool confirmed = truthy(hts::titled(hts_app, cancel_dialog).attr("exists")()) && confirm_loaded(hts_app, loaded);
    if (confirmed)
        stop_sign = py::int_(0);
    else
        hts::titled(miniwin, cancel_tab.cancel_button).attr("click")();

    for (int poll = 0; poll < confirmation_polls; ++poll) {
        if (front_is(hts_app, cancel_dialog) && confirm_loaded(hts_app, loaded)) {
            stop_sign = py::int_(0);
            break;
        }
        global("order_window_focus")();
    }

    // A press of "확인" that did not take leaves the dialog in front; these
    // presses do not count as a confirmed cancellation.
    for (const char *line : {"오류대응: 쥐소주문 우회실행 1차", "오류대응: 쥐소주문 우회실행 2차"}) {
        global("order_window_focus")();
        if (front_is(hts_app, cancel_dialog)) {
            info(line);
            confirm_loaded(hts_app, loaded);
        }
    }
    return stop_sign;
}

// The tab's order-number field after loading; an empty field gets a second
// to fill in.
py::object loaded_order_number(py::handle miniwin) {
    if (equal(hts::control(miniwin, cancel_tab.order_number).attr("window_text")(), py::str("")))
        sleep(1);
    return hts::control(miniwin, cancel_tab.order_number).attr("window_text")();
}

void load_or_fail(const hts::OrderNumberLoader &load_next_order) {
    try {
        load_next_order();
        return;
    } catch (py::error_already_set &) {
    }
    try {
        load_next_order();
    } catch (py::error_already_set &failure) {
        error(join({py::str("UI FAIL: Reset Order "), failure.value()}));
    }
}

py::object add_one(py::handle number) { return checked(PyNumber_Add(number.ptr(), py::int_(1).ptr())); }

void reset_order(py::object stop_sign) {
    py::object hts_app = hts::connect(hts::find_main_window());
    py::object miniwin = hts::mini_order_window(hts_app);
    hts::select_tab(miniwin, cancel_tab.text, cancel_tab.failure);
    hts::outline(miniwin);
    py::list labels;
    for (const char *label : cancel_tab.field_labels)
        labels.append(hts::control(miniwin, label).attr("window_text")());
    if (!equal(py::str("").attr("join")(labels), py::str(hts::mini_order_controls.field_labels_text)))
        error("UI FAIL: Rev");
    const hts::OrderNumberLoader load_next_order(miniwin, hts_app);

    for (int pass = 0; pass < passes; ++pass) {
        global("order_window_focus")();
        if (front_is(hts_app, cancel_dialog)) {
            info("오류대응: 취소주문창 감지되어 취소 시도");
            press(hts_app, cancel_dialog, "취소");
        }

        load_or_fail(load_next_order);
        if (answer_notice(hts_app, "오류대응: 주문을 취소하기 전에 다음의 팝업 감지됨 "))
            continue;

        py::object loaded = loaded_order_number(miniwin);
        if (equal(loaded, py::str("0"))) {
            stop_sign = add_one(stop_sign);
        } else {
            stop_sign = cancel_loaded_order(hts_app, miniwin, loaded, stop_sign);
            if (answer_notice(hts_app, "오류대응: 주문 취소 후 다음의 팝업 감지됨 "))
                continue;
        }

        if (compare(stop_sign, 2, Py_GT))
            return;
    }
}

} // namespace

void bind_cancel(py::module_ &module) { module.def("reset_order", &reset_order, py::arg("stop_sign") = 0); }

} // namespace tavro
