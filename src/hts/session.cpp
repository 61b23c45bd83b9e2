// initial: the start of a session with the HTS. Refuses held keys, finds the
// one running HTS, enters test mode, brings the HTS to the front, answers its
// reconnect notice and sweeps its pop-ups until the main window stands in
// front.
#include "hts/hts.hpp"
#include "hts/ready.hpp"
#include "module/bindings.hpp"

namespace tavro {

namespace {

using hts::main_class;
using hts::main_title;

bool held(const char *virtual_key) {
    py::object state = global("win32api").attr("GetAsyncKeyState")(global("win32con").attr(virtual_key));
    return compare(state, 0, Py_LT);
}

// A button left down by an earlier run would turn the module's clicks into
// drags: it is released before anything else, right button first.
void release_held_buttons() {
    static constexpr struct {
        const char *button, *release;
    } buttons[] = {{"VK_RBUTTON", "MOUSEEVENTF_RIGHTUP"}, {"VK_LBUTTON", "MOUSEEVENTF_LEFTUP"}};
    for (const auto &b : buttons)
        if (held(b.button))
            global("win32api").attr("mouse_event")(global("win32con").attr(b.release), 0, 0, 0, 0);
}

// key_detect: a key held by the user would modify every key the module types.
void refuse_held_keys() {
    static constexpr struct {
        const char *key, *message;
    } key_detect[] = {
        {"VK_SPACE", "키보드 Space Key가 눌려있습니다."},
        {"VK_SHIFT", "키보드 Shift Key가 눌려있습니다."},
        {"VK_CONTROL", "키보드 Control Key가 눌려있습니다."},
        {"VK_MENU", "키보드 Alt Key가 눌려있습니다."},
        {"VK_RETURN", "키보드 Enter Key가 눌려있습니다."},
        {"VK_LBUTTON", "마우스 왼쪽 버튼이 눌려있습니다."},
        {"VK_RBUTTON", "마우스 오른쪽 버튼이 눌려있습니다."},
        {"VK_MBUTTON", "마우스 휠 버튼이 눌려있습니다."},
    };
    for (const auto &row : key_detect)
        if (held(row.key))
            error(row.message);
}

void show(py::handle hwnd, const char *command) {
    global("win32gui").attr("ShowWindow")(hwnd, global("win32con").attr(command));
}

// Brings the main window back from the task bar; false when that fails.
bool restore(py::handle hwnd) {
    return attempt([&] {
        if (truthy(global("win32gui").attr("IsIconic")(hwnd)))
            show(hwnd, "SW_RESTORE");
    });
}

bool focus(py::handle window) {
    return attempt([&] { window.attr("set_focus")(); });
}

// The HTS refuses the focus while it redraws: minimising and restoring its
// main window hands it back; from the seventh retry an Escape also goes to
// whatever dialog holds it. Nine retries; the tenth pass only gives up.
void bring_to_front(py::handle top_window, py::handle hwnd) {
    if (focus(top_window))
        return;
    info("포커스 재시도");
    for (int pass = 0; pass < 9; ++pass) {
        if (focus(top_window))
            return;
        info("포커스 반복 재시도");
        if (pass > 5) {
            info("ESC 시도");
            global("send_keys")("{VK_ESCAPE}");
        }
        sleep(0.2);
        show(hwnd, "SW_SHOWMINIMIZED");
        sleep(0.2);
        show(hwnd, "SW_RESTORE");
        sleep(0.2);
    }
    error("포커스 딜레이, 재시도해주세요.");
}

// The HTS notice that its internet connection dropped: answered, and the
// session tried again on the host's next turn.
bool answer_reconnect_notice(py::handle top_window) {
    if (!compare(top_window.attr("control_count")(), 3, Py_GT))
        return false;
    py::object third = top_window.attr("children")()[py::int_(2)];
    if (!contains(third.attr("window_text")(), "인터넷"))
        return false;
    hts::titled(top_window, "확인").attr("set_focus")();
    hts::titled(top_window, "확인").attr("click")();
    return true;
}

// Nine passes of pop-up kinds and Escape (the tenth only gives up); true
// once the main window stands in front. Each kind is tested and handled on
// one resolution of the front window.
bool sweep_popups(py::handle top_window) {
    for (int pass = 0; pass < 9; ++pass) {
        hts::clear_popup(top_window);
        top_window.attr("set_focus")();
        global("send_keys")("{VK_ESCAPE}");
        sleep(0.2);
        if (equal(top_window.attr("window_text")(), py::str(main_title)))
            return true;
    }
    return false;
}

// A control's printable description for the state log. A password box is
// described without its text, whatever the automation layer would show.
py::str control_description(py::handle control) {
    constexpr long password_style = 0x20; // ES_PASSWORD
    if (equal(control.attr("class_name")(), py::str("Edit")) &&
        truthy(control.attr("has_style")(password_style)))
        return join({control.attr("class_name")(), py::str(" - '********'")});
    return str(control);
}

// What stands in front when the sweep fails, for the log; a failure while
// reading it ends the report there.
void log_front_window_state(py::handle top_window) {
    attempt([&] {
        info("HTS 상태 오류 Log");
        py::object title = top_window.attr("window_text")();
        py::object count = top_window.attr("control_count")();
        info(join({py::str("윈도우의 이름은 \""), title, py::str("\", "), count, py::str("개의 구성요소가 있음")}));
        for (py::handle i : py::module_::import("builtins").attr("range")(count))
            info(control_description(top_window.attr("children")()[i]));
    });
}

py::object initial() {
    release_held_buttons();
    refuse_held_keys();

    py::object hwnd = hts::find_main_window();
    if (equal(hwnd, py::int_(0)))
        return py::str("영웅문Global이 실행되지 않았습니다.");
    // FindWindow alone would not see a second HTS.
    if (py::len(top_level_windows(main_class)) > 1)
        error("영뭉문 두개 실행 중");

    set_global("lock", py::bool_(true));

    py::object hts_app = hts::connect(hwnd);
    py::object top_window = hts::front_window(hts_app);

    if (!restore(hwnd))
        return py::str("화면 복구 실패");
    bring_to_front(top_window, hwnd);

    if (equal(top_window.attr("window_text")(), py::str("CompatWindow")))
        error("HTS를 호환모드로 실행하셨습니다.");
    if (answer_reconnect_notice(top_window))
        return py::str("HTS 재연결 시도, 다음 차례에 재시도합니다.");

    bool window_vanished = false;
    try {
        if (sweep_popups(top_window))
            return py::str("OK");
    } catch (py::error_already_set &failure) {
        window_vanished = failure.matches(element_not_found_error());
    } catch (py::builtin_exception &) {
        PyErr_Clear();
    }
    if (window_vanished)
        error(join({py::str("HTS 실행을 확인해주세요.\n\n"), global("time_is")()[py::int_(3)]}));
    log_front_window_state(top_window);
    return py::str("HTS 상태를 확인해주세요. 자세한 내용은 Log 기록에 남아 있습니다.");
}

} // namespace

void bind_session(py::module_ &module) {
    module.def("initial", &initial);
    module.def("ready", &ready);
}

} // namespace tavro
