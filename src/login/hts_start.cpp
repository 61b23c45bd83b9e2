// start_hts: starts the HTS when its login window is not up, chooses the
// certificate login, moves to the order-th certificate, types its password
// and confirms, while the user's keyboard and mouse input is blocked. Every
// failure once the block is on goes to the host's error_msg as a text, after
// the block is released; only a failing BlockInput itself is raised, also
// after the release.
#include "hts/hts.hpp"
#include "login/core/hts_start_keys.hpp"
#include "login/core/hts_start_mask.hpp"
#include "module/bindings.hpp"

#include <climits>
#include <string>
#include <vector>

namespace tavro {

namespace {

constexpr const char *login_class = "#32770";
constexpr const char *login_title = "영웅문Global Login";
constexpr const char *certificate_title_part = "인증서 선택";
constexpr const char *confirm_title = "인증서 선택(확인)";
constexpr const char *bad_path_text = "영웅문Global 실행 경로를 확인해주세요.";
constexpr const char *no_login_text = "20초간 응답이 없습니다. 재시도 해주세요.";
constexpr const char *no_certificate_text = "10초간 응답이 없습니다. 재시도 해주세요.";
constexpr const char *bad_position_text = "인증서 순서를 확인해주세요.";
constexpr const char *focus_lost_text = "인증서 비밀번호 입력 중 다른 창이 활성화되었습니다. 재시도 해주세요.";
constexpr const char *not_blocked_text = "입력 차단 실패: 관리자 권한으로 실행해주세요.";
// Each move costs 0.6 s with the user's input blocked: a position much past
// this one would lock the user out of their keyboard for minutes or years.
constexpr long long last_position = 100;
constexpr int certificate_login_id = 1041;
constexpr int connect_id = 1042;

// Texts cross into the core as UTF-8; lone surrogates survive the trip.
std::string utf8(py::handle text) {
    py::object bytes = checked(PyUnicode_AsEncodedString(str(text).ptr(), "utf-8", "surrogatepass"));
    return std::string(PyBytes_AS_STRING(bytes.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

py::str from_utf8(const std::string &text) {
    return py::str(checked(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass")));
}

// The host's int(order), clamped to the range of a long long.
long long certificate_position(py::handle order) {
    py::object whole = to_int(order);
    int overflow = 0;
    long long position = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (overflow != 0)
        return overflow > 0 ? LLONG_MAX : LLONG_MIN;
    return position;
}

// The user's hardware input block. It counts as on from the moment it is
// asked for: a BlockInput that took effect and then failed must still be
// released on the way out. `on` stays true until a release went through.
class InputBlock {
  public:
    // BlockInput's own answer: 0 when input was not blocked (no
    // administrator rights, or input already blocked elsewhere).
    py::object switch_on() {
        on_ = true;
        return set(true);
    }
    void release() {
        set(false);
        on_ = false;
    }
    bool on() const { return on_; }

  private:
    static py::object set(bool block) { return global("ctypes").attr("windll").attr("user32").attr("BlockInput")(block); }
    bool on_ = false;
};

// A new application object of the automation layer, with its default
// backend, bound to the process that owns `hwnd`.
py::object connect_to_owner(py::handle hwnd) {
    py::object application = global("application").attr("Application")();
    call(application.attr("connect"), {}, {{"handle", hwnd}});
    return application;
}

py::object find_login_window() { return global("win32gui").attr("FindWindow")(login_class, login_title); }

bool is_null_handle(py::handle hwnd) { return equal(hwnd, py::int_(0)); }

class CertificateLogin {
  public:
    CertificateLogin(py::handle parent, py::handle exe_path, long long moves, py::handle pw, InputBlock &block)
        : parent_(parent), exe_path_(exe_path), moves_(moves), pw_(pw), block_(block) {}

    void run() {
        if (!truthy(global("os").attr("path").attr("isfile")(exe_path_)))
            return give_up(bad_path_text);
        if (is_null_handle(find_login_window()))
            global("webbrowser").attr("open")(exe_path_);
        py::object hwnd = wait_for_login_window();
        if (is_null_handle(hwnd))
            return give_up(no_login_text);

        py::object front = hts::front_window(connect_to_owner(hwnd));
        if (equal(front.attr("window_text")(), py::str(login_title))) {
            by_control_id(front, certificate_login_id).attr("click")();
            by_control_id(front, connect_id).attr("click")();
        }
        py::object certificate_window = wait_for_certificate_window(front);
        if (certificate_window.is_none())
            return give_up(no_certificate_text);

        for (long long move = 0; move < moves_; ++move)
            move_down(front);
        py::object field = hts::control(front, "Edit1");
        type_password(field);
        // Keys go to whichever window holds the keyboard focus: once another
        // window came to the front, the rest of the password went there, and
        // confirming would submit a partial one.
        if (!equal(global("win32gui").attr("GetForegroundWindow")(), certificate_window)) {
            clear_partial_password(field);
            return give_up(focus_lost_text);
        }
        py::object confirm = hts::titled(front, confirm_title);
        confirm.attr("set_focus")();
        confirm.attr("click")();
        block_.release();
    }

  private:
    void give_up(const char *text) {
        block_.release();
        parent_.attr("error_msg")(text);
    }

    // Nineteen lookups a second apart, the first a second from now; 0 when
    // none found the window.
    static py::object wait_for_login_window() {
        for (int pass = 0; pass < 20; ++pass) {
            sleep(1);
            if (pass == 19)
                break;
            py::object hwnd = find_login_window();
            if (!is_null_handle(hwnd))
                return hwnd;
        }
        return py::int_(0);
    }

    // Nine tests a second apart of whatever window of the process is in
    // front; the handle of the certificate window found, None when none was.
    static py::object wait_for_certificate_window(py::handle front) {
        for (int pass = 0; pass < 10; ++pass) {
            sleep(1);
            if (pass == 9)
                break;
            py::object window = front.attr("wrapper_object")();
            if (contains(window.attr("window_text")(), certificate_title_part))
                return window.attr("handle");
        }
        return py::none();
    }

    static py::object by_control_id(py::handle window, int control_id) {
        return call(window.attr("window"), {}, {{"found_index", py::int_(0)}, {"control_id", py::int_(control_id)}});
    }

    // The list takes the keyboard focus from a click on its header; Down then
    // moves its selection one certificate on.
    static void move_down(py::handle front) {
        header(front).attr("draw_outline")();
        sleep(0.2);
        header(front).attr("click")();
        sleep(0.2);
        global("send_keys")("{DOWN}");
        sleep(0.2);
    }

    static py::object header(py::handle front) {
        return call(front.attr("window"), {}, {{"class_name", py::str("SysHeader32")}});
    }

    // set_focus brings the window forward; the keyboard focus is put into the
    // field itself, since typing goes to whichever control holds it.
    void type_password(py::handle field) {
        field.attr("set_focus")();
        field.attr("set_keyboard_focus")();
        field.attr("type_keys")(from_utf8(login::literal_keys(utf8(pw_))));
    }

    // The user is asked to retry, and a retry types into the same field:
    // left in it, the keys that did arrive would go in ahead of the
    // password. A field that refuses the text is left as it is; the lost
    // foreground is what the user must hear of.
    static void clear_partial_password(py::handle field) {
        try {
            field.attr("set_text")("");
        } catch (py::error_already_set &failure) {
            if (!failure.matches(PyExc_Exception))
                throw;
        }
    }

    py::handle parent_;
    py::handle exe_path_;
    long long moves_;
    py::handle pw_;
    InputBlock &block_;
};

// The forms in which a failure text may quote the password: as given, as
// typed, and either one as its repr shows it between the quotes.
std::vector<std::string> password_forms(py::handle pw) {
    py::str password = str(pw);
    py::str typed = from_utf8(login::literal_keys(utf8(password)));
    std::vector<std::string> forms;
    for (const py::str &form : {password, typed}) {
        forms.push_back(utf8(form));
        std::string quoted = utf8(py::repr(form));
        forms.push_back(quoted.substr(1, quoted.size() - 2));
    }
    return forms;
}

py::str masked_failure_text(py::handle failure, py::handle pw) {
    std::string text = utf8(str(failure));
    std::vector<std::string> forms;
    if (!attempt([&] { forms = password_forms(pw); }))
        return from_utf8(text); // a password without a text form is in no text either
    return from_utf8(login::masked(text, forms));
}

void start_hts(py::object parent, py::object exe_path, py::object order, py::object pw) {
    long long position = certificate_position(order);
    if (position > last_position) {
        parent.attr("error_msg")(bad_position_text);
        return;
    }
    long long moves = position > 1 ? position - 1 : 0;
    InputBlock block;
    try {
        py::object blocked = block.switch_on();
        try {
            if (equal(blocked, py::int_(0)))
                info(not_blocked_text);
            CertificateLogin(parent, exe_path, moves, pw, block).run();
        } catch (py::error_already_set &failure) {
            if (!failure.matches(PyExc_Exception))
                throw;
            block.release();
            parent.attr("error_msg")(masked_failure_text(failure.value(), pw));
        }
    } catch (...) {
        // A failing BlockInput, an interrupt or a failure of the report
        // itself still reaches the host, but never with the user's input
        // left blocked.
        if (block.on())
            attempt([&] { block.release(); });
        throw;
    }
}

} // namespace

void bind_hts_start(py::module_ &module) {
    module.def("start_hts", &start_hts, py::arg("parent"), py::arg("exe_path"), py::arg("order"), py::arg("pw"));
}

} // namespace tavro
