#include "hts/ready.hpp"

#include "hts/hts.hpp"

namespace tavro {

namespace {

constexpr const char *screen_toolbar_off = "HTS에서 화면툴바를 활성화해주세요.";
constexpr const char *menu_toolbar_off = "HTS에서 메뉴툴바를 활성화해주세요.";

// A hidden screen toolbar still exists, with zero height.
void require_screen_toolbar(py::handle main_window, py::handle screen_toolbar) {
    if (!attempt([&] { hts::outline(screen_toolbar); }))
        error(screen_toolbar_off);
    py::object top = hts::titled(main_window, "화면툴바").attr("rectangle")().attr("top");
    py::object bottom = hts::titled(main_window, "화면툴바").attr("rectangle")().attr("bottom");
    if (equal(top, bottom))
        error(screen_toolbar_off);
}

// Escape closes the front screen; the screen toolbar holds one control per
// open screen. Stops when the count equals the one read two passes earlier,
// which also ends a count that only flickers between two values; at most 30
// Escapes.
void close_open_screens(py::handle screen_toolbar) {
    py::object count_two_passes_ago = py::none(), count_last_pass = py::none();
    for (int pass = 0; pass < 30; ++pass) {
        py::object count = screen_toolbar.attr("control_count")();
        if (equal(count, count_two_passes_ago))
            return;
        count_two_passes_ago = count_last_pass;
        count_last_pass = count;
        global("send_keys")("{VK_ESCAPE}");
    }
}

// Screens are opened by typing their number here, so the focus is left in it.
void focus_menu_toolbar(py::handle main_window) {
    bool focused = attempt([&] {
        hts::outline(hts::control(hts::titled(main_window, "메뉴툴바"), "Edit"));
        hts::control(hts::titled(main_window, "메뉴툴바"), "Edit").attr("set_focus")();
    });
    if (!focused)
        error(menu_toolbar_off);
}

// With the HTS memory security on, the automation layer cannot allocate in
// the HTS process and the list and grid reads of the later calls would fail.
void probe_memory(py::handle main_window) {
    bool refused = false;
    try {
        global("RemoteMemoryBlock")(main_window); // released again as soon as it is dropped
        return;
    } catch (py::error_already_set &failure) {
        refused = failure.matches(PyExc_TypeError);
    } catch (py::builtin_exception &) {
        PyErr_Clear();
    }
    if (refused)
        error("HTS에서 메모리 보안을 해제해주세요.\n해제 완료 후에는 HTS를 재시작해주세요.");
    error("Retry");
}

} // namespace

void ready() {
    py::object hts_app = hts::connect(hts::find_main_window());
    py::object main_window = hts::main_window(hts_app);
    py::object screen_toolbar = hts::titled(main_window, "화면툴바");
    require_screen_toolbar(main_window, screen_toolbar);
    close_open_screens(screen_toolbar);
    focus_menu_toolbar(main_window);
    probe_memory(main_window);
}

} // namespace tavro
