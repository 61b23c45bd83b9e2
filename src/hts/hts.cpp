#include "hts/hts.hpp"

namespace tavro::hts {

py::object find_main_window() { return global("win32gui").attr(interned("FindWindow"))(main_class, py::none()); }

py::object connect(py::handle hwnd) {
    py::object hts_app = call(global("application").attr(interned("Application")), {}, {{"backend", interned("win32")}});
    call(hts_app.attr(interned("connect")), {}, {{"handle", hwnd}});
    return hts_app;
}

py::object connect() { return connect(find_main_window()); }

py::object main_window(py::handle hts_app) { return titled(hts_app, main_title); }

py::object front_window(py::handle hts_app) {
    return call(hts_app.attr(interned("window")), {}, {{"found_index", py::int_(0)}});
}

py::object titled(py::handle parent, const char *title) {
    // With found_index 0, several windows sharing the title resolve to the first one instead of
    // failing as ambiguous.
    return call(parent.attr(interned("window")), {}, {{"found_index", py::int_(0)}, {"title", interned(title)}});
}

bool standing(py::handle window) { return truthy(call(window.attr(interned("exists")), {}, {{"timeout", py::int_(0)}})); }

py::object control(py::handle window, const char *identifier) { return window.attr(interned(identifier)); }

void set_check_box(py::handle box, bool ticked) {
    // Only the plain opposite state: a click on an indeterminate box would
    // move it on to another state.
    py::int_ opposite(ticked ? 0 : 1);
    auto shows_opposite = [&] { return equal(box.attr(interned("get_check_state"))(), opposite); };
    if (shows_opposite()) {
        box.attr(interned("click"))();
        LateAnswerWait().until([&] { return !shows_opposite(); });
    }
    box.attr(interned(ticked ? "check" : "uncheck"))();
}

void outline(py::handle window) {
    call(window.attr(interned("draw_outline")), {}, {{"thickness", py::int_(3)}, {"colour", interned("blue")}});
}

py::object mini_order_window(py::handle hts_app) {
    py::object handle = titled(main_window(hts_app), mini_order_title).attr(interned("handle"));
    py::object window = call(hts_app.attr(interned("window")), {}, {{"handle", handle}});
    window.attr(interned("set_focus"))();
    return window;
}

void select_tab(py::handle window, const char *tab, const char *failure) {
    control(window, "TabControl").attr(interned("select"))(tab);
    // The selection is read back as an index and turned into text, so a click that did not switch
    // tabs is caught before the caller touches that tab's fields.
    py::object selected = control(window, "TabControl").attr(interned("get_selected_tab"))();
    if (!equal(control(window, "TabControl").attr(interned("get_tab_text"))(selected), py::str(tab)))
        error(failure);
}

void open_hts_screen(py::handle main_window, const char *screen_number, const char *screen_title) {
    for (int pass = 0; pass < 5; ++pass) {
        if (pass == 4)
            error("미니주문 실행 지연");
        control(titled(main_window, "메뉴툴바"), "Edit").attr(interned("set_keyboard_focus"))();
        control(titled(main_window, "메뉴툴바"), "Edit").attr(interned("type_keys"))(screen_number);
        if (truthy(titled(main_window, screen_title).attr(interned("exists"))()))
            return;
    }
}

int clear_popup(py::handle front) {
    py::object window = front.attr(interned("wrapper_object"))();
    py::object title = window.attr(interned("window_text"))();
    if (equal(title, py::str(""))) {
        // This test must precede the children lookup below, since an empty window has no child 0
        // to read.
        if (equal(window.attr(interned("control_count"))(), py::int_(0))) {
            info("Pop-up 차단: Type 1");
            window.attr(interned("close"))();
            return 1;
        }
        py::object first = window.attr(interned("children"))()[py::int_(0)];
        if (equal(first.attr(interned("window_text"))(), py::str("확인"))) {
            info("Pop-up 차단: Type 2");
            // The ENTER that follows goes to whatever holds the focus, so the button must take it
            // first.
            first.attr(interned("set_focus"))();
            global("send_keys")("{ENTER}");
            return 2;
        }
        info("Pop-up 차단: Type 3");
        window.attr(interned("close"))();
        return 3;
    }
    if (equal(title, py::str("신호관리자"))) {
        info("Pop-up 차단: Type 4");
        window.attr(interned("close"))();
        return 4;
    }
    return 0;
}

} // namespace tavro::hts
