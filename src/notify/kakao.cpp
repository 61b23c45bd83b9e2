// kakao: sends a text into a KakaoTalk chat with plain window messages to the
// messenger's windows, opening the chat through the friend search when its
// window is not open, and returns a status text for the host.
#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

namespace {

constexpr const char *messenger_title = "카카오톡";
constexpr const char *main_class = "EVA_Window_Dblclk";
constexpr const char *logged_out_class = "EVA_Window";
constexpr const char *chat_class = "#32770";

constexpr int lock_probe_id = 132;
constexpr int search_container_id = 1150;
constexpr int search_box_id = 100;
constexpr int message_box_id = 1006;

// Polls for the chat window after the search; the last pass gives up.
constexpr int chat_wait_passes = 19;

struct Outcome {
    const char *log_line;
    const char *status;
};

constexpr Outcome not_running{"카톡 보내기 실패: 카카오톡 실행을 확인하세요.", "카카오톡 실행을 확인하세요."};
constexpr Outcome logged_out{"카톡 보내기 실패: 카카오톡 로그아웃 상태입니다.", "카카오톡이 로그아웃 상태입니다."};
constexpr Outcome locked{"카톡 보내기 실패: 카카오톡 잠금 상태입니다.", "카카오톡이 잠금 상태입니다."};
constexpr Outcome no_such_chat{"카톡 보내기 실패: 카카오톡 이름을 확인하세요.", "카카오톡 받는 사람의 이름을 확인하세요."};
constexpr const char *sent = "카카오톡 보내기 성공";
constexpr const char *send_failure = "카카오톡 보내기 오류: ";

py::object report(const Outcome &outcome) {
    info(py::str(outcome.log_line));
    return py::str(outcome.status);
}

// A window lookup gives 0 when nothing matches.
bool found(py::handle handle) { return truthy(handle); }

py::object find_window(const char *cls, py::handle title) { return global("win32gui").attr("FindWindow")(cls, title); }

py::object dialog_item(py::handle parent, int control_id) {
    return global("win32gui").attr("GetDlgItem")(parent, control_id);
}

bool is_locked(py::handle lock_probe) { return !truthy(global("win32gui").attr("IsWindowEnabled")(lock_probe)); }

void set_text(py::handle window, py::handle text) {
    global("win32api").attr("SendMessage")(window, global("win32con").attr("WM_SETTEXT"), 0, text);
}

// One Enter key message, posted: the messenger handles it in its own time.
void post_key(py::handle window, const char *message) {
    py::object win32con = global("win32con");
    global("win32api").attr("PostMessage")(window, win32con.attr(message), win32con.attr("VK_RETURN"), 0);
}

// The id of the process that made the window (0 for a window that is gone),
// or None where the platform layer offers no GetWindowThreadProcessId.
py::object process_of(py::handle window) {
    py::object ctypes = global("ctypes");
    py::object lookup;
    try {
        lookup = ctypes.attr("windll").attr("user32").attr("GetWindowThreadProcessId");
    } catch (py::error_already_set &failure) {
        if (!failure.matches(PyExc_AttributeError))
            throw;
        return py::none();
    }
    py::object process_id = ctypes.attr("c_ulong")(0);
    lookup(window, ctypes.attr("byref")(process_id));
    return process_id.attr("value");
}

// The messenger's own chat window titled `name`, hidden ones included, or 0.
// Another program's dialog of that class and title is passed over, so the
// text and the Enter never reach it.
py::object find_chat(py::handle name, py::handle main_window) {
    py::object chat = find_window(chat_class, name);
    if (!found(chat))
        return chat;
    py::object messenger = process_of(main_window);
    if (messenger.is_none())
        return chat; // no way to tell the windows' processes apart
    while (found(chat) && !equal(process_of(chat), messenger))
        chat = global("win32gui").attr("FindWindowEx")(0, chat, chat_class, name);
    return chat;
}

// A window message carries its text as a pointer: a number in its place
// would be taken for an address, and None as a name matches any dialog.
void require_text(py::handle value, const char *what) {
    if (!py::isinstance<py::str>(value)) {
        PyErr_Format(PyExc_TypeError, "kakao() %s must be str, not %s", what, Py_TYPE(value.ptr())->tp_name);
        throw py::error_already_set();
    }
}

// Types `name` into the search box and presses Enter, leaving the box empty.
void search(py::handle search_box, py::handle name) {
    set_text(search_box, py::str(""));
    sleep(0.2);
    set_text(search_box, name);
    sleep(1);
    post_key(search_box, "WM_KEYDOWN");
    sleep(0.2);
    post_key(search_box, "WM_KEYUP");
    sleep(0.2);
    set_text(search_box, py::str(""));
}

// Everything after the lock test, where any failure is logged instead of
// raised: finding or opening the chat window and the send itself.
py::object open_chat_and_send(py::handle main_window, py::handle lock_probe, py::handle search_box, py::handle name,
                              py::handle text) {
    require_text(name, "name");
    require_text(text, "text");
    py::object chat = find_chat(name, main_window);
    if (!found(chat)) {
        search(search_box, name);
        if (is_locked(lock_probe))
            return report(locked);
        for (int pass = 0;; ++pass) {
            if (pass == chat_wait_passes)
                return report(no_such_chat);
            sleep(0.2);
            chat = find_chat(name, main_window);
            if (found(chat)) {
                sleep(0.2);
                break;
            }
        }
    }
    global("win32gui").attr("ShowWindow")(chat, global("win32con").attr("SW_HIDE"));
    set_text(dialog_item(chat, message_box_id), text);
    sleep(0.2);
    post_key(chat, "WM_KEYDOWN");
    sleep(0.2);
    post_key(chat, "WM_KEYUP");
    return py::str(sent);
}

py::object kakao(py::object name, py::object text) {
    py::object main_window = find_window(main_class, py::str(messenger_title));
    if (!found(main_window))
        return report(not_running);
    if (found(find_window(logged_out_class, py::str(messenger_title))))
        return report(logged_out);
    py::object lock_probe = dialog_item(main_window, lock_probe_id);
    py::object search_container = dialog_item(lock_probe, search_container_id);
    py::object search_box = dialog_item(search_container, search_box_id);
    if (is_locked(lock_probe))
        return report(locked);

    try {
        return open_chat_and_send(main_window, lock_probe, search_box, name, text);
    } catch (py::error_already_set &failure) {
        if (!failure.matches(PyExc_Exception))
            throw;
        info(join({py::str(send_failure), failure.value()}));
        return py::none();
    }
}

} // namespace

void bind_kakao(py::module_ &module) { module.def("kakao", &kakao, py::arg("name"), py::arg("text")); }

} // namespace tavro
