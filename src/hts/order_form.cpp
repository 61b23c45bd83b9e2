// The first phase of an order: the side's tab of the mini-order window
// selected, its form filled in and read back until it shows the request.
#include "hts/hts.hpp"
#include "hts/order_entry.hpp"

#include <array>

namespace tavro::hts {

namespace {

// Four attempts; the fifth pass raises before it touches the form.
constexpr int entry_passes = 5;

// One field of the form as the read-back sees it: its text with `removed`
// taken out, against the argument itself, or against the argument's decimal
// text for the quantity and the price, which are written as that text.
struct FormField {
    const char *identifier;
    const char *removed;
    py::handle argument;
    bool as_decimal_text;
};

std::array<FormField, 5> form_fields(const OrderSide &side, const OrderRequest &request) {
    const OrderFormFields &fields = side.tab->fields;
    return {{
        {fields.account, "*-", request.anum, false},
        {fields.symbol, "", request.code, false},
        {fields.order_type, "", request.loc, false},
        {fields.quantity, ",", request.qty, true},
        {fields.price, ",", request.price, true},
    }};
}

py::object text_of(py::handle miniwin, const char *identifier) {
    return control(miniwin, identifier).attr(interned("window_text"))();
}

bool shows(py::handle miniwin, const FormField &field) {
    py::object shown = without(text_of(miniwin, field.identifier), field.removed);
    if (field.as_decimal_text)
        return equal(shown, str(field.argument));
    return equal(shown, field.argument);
}

bool form_shows(py::handle miniwin, const OrderSide &side, const OrderRequest &request) {
    for (const FormField &field : form_fields(side, request))
        if (!shows(miniwin, field))
            return false;
    return true;
}

// Symbol and order type are written only when the tab shows another, since
// the HTS reloads the symbol on Enter and the type from its list; quantity
// and price are written in every attempt.
void fill_in_form(py::handle miniwin, const OrderSide &side, const OrderRequest &request) {
    const OrderFormFields &fields = side.tab->fields;
    for (int pass = 0;; ++pass) {
        if (pass == entry_passes - 1)
            error("입력 딜레이, 재시도해주세요.");
        if (!equal(text_of(miniwin, fields.symbol), request.code)) {
            control(miniwin, fields.symbol).attr(interned("set_text"))(request.code);
            // Keys go to the control holding the keyboard focus, which an
            // earlier attempt's click left on the order-type box.
            control(miniwin, fields.symbol).attr(interned("set_keyboard_focus"))();
            control(miniwin, fields.symbol).attr(interned("type_keys"))("{ENTER}");
        }
        if (!equal(text_of(miniwin, fields.order_type), request.loc)) {
            control(miniwin, fields.order_type).attr(interned("set_text"))(request.loc);
            control(miniwin, fields.order_type).attr(interned("click"))();
            control(miniwin, fields.order_type).attr(interned("type_keys"))("{DOWN}{UP}{ENTER}");
        }
        control(miniwin, fields.quantity).attr(interned("set_text"))(str(request.qty));
        control(miniwin, fields.price).attr(interned("set_text"))(str(request.price));
        if (form_shows(miniwin, side, request))
            return;
        info("입력 딜레이 재시도");
    }
}

} // namespace

void check_order_form(py::handle miniwin, const OrderSide &side, const OrderRequest &request) {
    for (const FormField &field : form_fields(side, request))
        if (!shows(miniwin, field))
            refuse_order("UI FAIL: DEEP ", text_of(miniwin, field.identifier), field.argument);
}

OrderWindows enter_order_form(const OrderSide &side, const OrderRequest &request) {
    py::object hts_app = connect();
    refuse_open_order_windows(hts_app);
    OrderWindows windows{hts_app, front_window(hts_app), mini_order_window(hts_app)};
    select_tab(windows.miniwin, side.tab->text, side.tab->failure);
    fill_in_form(windows.miniwin, side, request);
    global("show_unexpected_popup_text")();
    return windows;
}

} // namespace tavro::hts
