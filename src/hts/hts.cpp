#include "hts/hts.hpp"

namespace tavro::hts {

py::object find_main_window() { return global("win32gui").attr("FindWindow")(main_class, py::none()); }

py::object connect(py::handle hwnd) {
    py::object application = global("application").attr("Application")(py::arg("backend") = "win32");
    application.attr("connect")(py::arg("handle") = hwnd);
    return application;
}

py::object connect() { return connect(find_main_window()); }

py::object main_window(py::handle app_object) { return titled(app_object, main_title); }

py::object front_window(py::handle app_object) { return app_object.attr("window")(py::arg("found_index") = 0); }

py::object titled(py::handle parent, const char *title) {
    return parent.attr("window")(py::arg("found_index") = 0, py::arg("title") = title);
}

bool standing(py::handle window) { return truthy(window.attr("exists")(py::arg("timeout") = 0)); }

py::object control(py::handle window, const char *identifier) { return window.attr(identifier); }

void outline(py::handle window) {
    window.attr("draw_outline")(py::arg("thickness") = 3, py::arg("colour") = "blue");
}

py::object mini_order_window(py::handle app_object) {
    py::object handle = titled(main_window(app_object), mini_order_title).attr("handle");
    py::object window = app_object.attr("window")(py::arg("handle") = handle);
    window.attr("set_focus")();
    return window;
}

void select_tab(py::handle window, const char *tab, const char *failure) {
    control(window, "TabControl").attr("select")(tab);
    py::object selected = control(window, "TabControl").attr("get_selected_tab")();
    if (!equal(control(window, "TabControl").attr("get_tab_text")(selected), py::str(tab)))
        error(failure);
}

void open_hts_screen(py::handle app, const char *screen_number, const char *screen_title) {
    for (int pass = 0; pass < 5; ++pass) {
        if (pass == 4)
            error("미니주문 실행 지연");
        control(titled(app, "메뉴툴바"), "Edit").attr("set_keyboard_focus")();
        control(titled(app, "메뉴툴바"), "Edit").attr("type_keys")(screen_number);
        if (truthy(titled(app, screen_title).attr("exists")()))
            return;
    }
}

int clear_popup(py::handle front) {
    py::object window = front.attr("wrapper_object")();
    py::object title = window.attr("window_text")();
    if (equal(title, py::str(""))) {
        if (equal(window.attr("control_count")(), py::int_(0))) {
            info("Pop-up 차단: Type 1");
            window.attr("close")();
            return 1;
        }
        py::object first = window.attr("children")()[py::int_(0)];
        if (equal(first.attr("window_text")(), py::str("확인"))) {
            info("Pop-up 차단: Type 2");
            first.attr("set_focus")();
            global("send_keys")("{ENTER}");
            return 2;
        }
        info("Pop-up 차단: Type 3");
        window.attr("close")();
        return 3;
    }
    if (equal(title, py::str("신호관리자"))) {
        info("Pop-up 차단: Type 4");
        window.attr("close")();
        return 4;
    }
    return 0;
}

} // namespace tavro::hts
