// order_window_focus and show_unexpected_popup_text: the guards around the
// order path against the windows the HTS raises in front of the mini-order
// window. Neither moves the focus to the mini-order window.
#include "hts/popup_guards.hpp"

#include "hts/hts.hpp"
#include "module/bindings.hpp"

namespace tavro::hts {

namespace {

constexpr int sweep_passes = 10;

constexpr const char *password_prompt_message = "HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요.";

bool front_titled(py::handle front, const char *title) {
    return equal(front.attr(interned("window_text"))(), py::str(title));
}

constexpr const char *notice_title = "확인";

py::object first_control_text(py::handle window) {
    return window.attr(interned("children"))()[py::int_(0)].attr(interned("window_text"))();
}

// A text up to its first space (the space alone: tabs and line breaks do
// not cut).
py::object first_word(py::handle text) { return text.attr(interned("partition"))(" ")[py::int_(0)]; }

bool warns_of_price(py::handle word) {
    return equal(word, py::str("매수가격이")) || equal(word, py::str("매도가격이"));
}

// The HTS asks before an order far from the current price; the module
// answers yes. Any other "확인" notice is left standing. The text is read
// once for each word it is tested for.
bool answer_price_warning(py::handle app) {
    if (!equal(first_word(first_control_text(titled(app, notice_title))), py::str("매수가격이")) &&
        !equal(first_word(first_control_text(titled(app, notice_title))), py::str("매도가격이")))
        return false;
    titled(app, notice_title).attr(interned("set_focus"))();
    titled(titled(app, notice_title), "예(&Y)").attr(interned("click"))();
    return true;
}

} // namespace

void order_window_focus() {
    py::object app = connect();
    py::object front = front_window(app);
    for (int pass = 0; pass < sweep_passes; ++pass) {
        if (front_titled(front, notice_title)) {
            if (answer_price_warning(app))
                return;
        } else if (front_titled(front, "비밀번호확인")) {
            error(password_prompt_message);
        }
        // A pop-up that vanishes or will not close between test and action
        // only ends this pass.
        int kind = 0;
        if (attempt([&] { kind = clear_popup(front); }) && kind == 0)
            return;
    }
}

void show_unexpected_popup_text() {
    py::object front = front_window(connect());
    for (const char *harmless : {main_title, "", "신호관리자"})
        if (front_titled(front, harmless))
            return;
    error(first_control_text(front));
}

py::dict standing_price_warnings(py::handle app) {
    py::dict warnings;
    for (int index = 0;; ++index) {
        py::object notice =
            call(app.attr(interned("window")), {}, {{"found_index", py::int_(index)}, {"title", interned(notice_title)}});
        if (!standing(notice))
            return warnings;
        py::object handle, text;
        if (attempt([&] {
                handle = notice.attr(interned("wrapper_object"))().attr(interned("handle"));
                text = first_control_text(notice);
            }) &&
            warns_of_price(first_word(text)))
            warnings[handle] = text;
    }
}

py::object standing_price_warning(py::handle app) {
    py::dict warnings = standing_price_warnings(app);
    for (auto warning : warnings)
        return py::reinterpret_borrow<py::object>(warning.second);
    return py::none();
}

} // namespace tavro::hts

namespace tavro {

void bind_popup_guards(py::module_ &module) {
    module.def("order_window_focus", [] { hts::order_window_focus(); });
    module.def("show_unexpected_popup_text", [] { hts::show_unexpected_popup_text(); });
}

} // namespace tavro
