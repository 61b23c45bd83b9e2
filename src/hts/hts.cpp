#include "hts/hts.hpp"

namespace tavro::hts {

namespace {

// How long a posted click on a check box may take to show, in pauses of 0.1 s.
constexpr int check_box_polls = 20;

} // namespace

py::object find_main_window() { return global("win32gui").attr(interned("FindWindow"))(main_class, py::none()); }

py::object connect(py::handle hwnd) {
    py::object application = call(global("application").attr(interned("Application")), {}, {{"backend", interned("win32")}});
    call(application.attr(interned("connect")), {}, {{"handle", hwnd}});
    return application;
}

py::object connect() { return connect(find_main_window()); }

py::object main_window(py::handle app_object) { return titled(app_object, main_title); }

py::object front_window(py::handle app_object) {
    return call(app_object.attr(interned("window")), {}, {{"found_index", py::int_(0)}});
}

py::object titled(py::handle parent, const char *title) {
    return call(parent.attr(interned("window")), {}, {{"found_index", py::int_(0)}, {"title", interned(title)}});
}

bool standing(py::handle window) { return truthy(call(window.attr(interned("exists")), {}, {{"timeout", py::int_(0)}})); }

py::object control(py::handle window, const char *identifier) { return window.attr(interned(identifier)); }

void set_check_box(py::handle box, bool ticked) {
    // Only the plain opposite state: a click on an indeterminate box would
    // move it on to another state.
    py::int_ opposite(ticked ? 0 : 1);
    if (equal(box.attr(interned("get_check_state"))(), opposite)) {
        box.attr(interned("click"))();
        // The click is posted: a busy HTS handles it late, and a click
        // handled after the state set below would turn the box back.
        for (int poll = 0; poll < check_box_polls && equal(box.attr(interned("get_check_state"))(), opposite); ++poll)
            sleep(0.1);
    }
    box.attr(interned(ticked ? "check" : "uncheck"))();
}

void outline(py::handle window) {
    call(window.attr(interned("draw_outline")), {}, {{"thickness", py::int_(3)}, {"colour", interned("blue")}});
}

py::object mini_order_window(py::handle app_object) {
    py::object handle = titled(main_window(app_object), mini_order_title).attr(interned("handle"));
    py::object window = call(app_object.attr(interned("window")), {}, {{"handle", handle}});
    window.attr(interned("set_focus"))();
    return window;
}

void select_tab(py::handle window, const char *tab, const char *failure) {
    control(window, "TabControl").attr(interned("select"))(tab);
    py::object selected = control(window, "TabControl").attr(interned("get_selected_tab"))();
    if (!equal(control(window, "TabControl").attr(interned("get_tab_text"))(selected), py::str(tab)))
        error(failure);
}

void open_hts_screen(py::handle app, const char *screen_number, const char *screen_title) {
    for (int pass = 0; pass < 5; ++pass) {
        if (pass == 4)
            error("미니주문 실행 지연");
        control(titled(app, "메뉴툴바"), "Edit").attr(interned("set_keyboard_focus"))();
        control(titled(app, "메뉴툴바"), "Edit").attr(interned("type_keys"))(screen_number);
        if (truthy(titled(app, screen_title).attr(interned("exists"))()))
            return;
    }
}

int clear_popup(py::handle front) {
    py::object window = front.attr(interned("wrapper_object"))();
    py::object title = window.attr(interned("window_text"))();
    if (equal(title, py::str(""))) {
        if (equal(window.attr(interned("control_count"))(), py::int_(0))) {
            info("Pop-up 차단: Type 1");
            window.attr(interned("close"))();
            return 1;
        }
        py::object first = window.attr(interned("children"))()[py::int_(0)];
        if (equal(first.attr(interned("window_text"))(), py::str("확인"))) {
            info("Pop-up 차단: Type 2");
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
