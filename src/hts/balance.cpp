// balance: the account's holdings, copied from the HTS real-time balance
// screen (2150) through the clipboard into the table `data_set`; data_find
// reads that table.
#include "hts/account_walk.hpp"
#include "hts/balance_table.hpp"
#include "hts/hts.hpp"
#include "module/bindings.hpp"

namespace tavro {

namespace {

constexpr const char *balance_title = "[2150] 계좌정보(T) - 해외주식 실시간잔고";

// While the clipboard holds this marker, no copy of the grid has arrived.
constexpr const char *marker = "Empty";

void set_clipboard(py::handle text) { global("set_clipboard")(text); }
py::object get_clipboard() { return global("get_clipboard")(); }

// Puts the marker on the clipboard and reads it back, in ten passes at most.
// A failing clipboard helper only fails its pass.
void reset_clipboard() {
    for (int pass = 0; pass < 10; ++pass) {
        bool reset = false;
        attempt([&] {
            set_clipboard(py::str(marker));
            reset = equal(get_clipboard(), py::str(marker));
        });
        if (reset)
            return;
    }
    error("클립보드 초기화 실패");
}

// Right-clicks the grid and picks the context menu's copy entry with Z, up
// to six times, each time 10 pixels lower and further left and with longer
// pauses, until something other than the marker is on the clipboard. Returns
// that text, or nothing when no copy arrived.
//
// The copies asked for by the attempts before the one that read a copy may
// still be on their way; they show this account's grid, but landing in the
// next call they would pass for that call's account. So once a copy is read
// after more than one attempt, the loop waits as long again as it has waited
// since its first Z, the longest that a copy has taken to land.
py::object copy_grid(py::handle grid) {
    hts::outline(grid);
    py::object left = grid.attr("rectangle")().attr("left");
    py::object top = grid.attr("rectangle")().attr("top");
    py::object vert = top + py::int_(30);
    py::object hori = left + py::int_(200);
    double sleep_time = 0.2;
    double since_first_key = -sleep_time;
    py::object api = global("win32api");
    py::object con = global("win32con");
    for (int copy_attempt = 0; copy_attempt < 6; ++copy_attempt) {
        api.attr("SetCursorPos")(py::make_tuple(hori, vert));
        api.attr("mouse_event")(con.attr("MOUSEEVENTF_RIGHTDOWN"), 0, 0, 0, 0);
        api.attr("mouse_event")(con.attr("MOUSEEVENTF_RIGHTUP"), 0, 0, 0, 0);
        vert = vert + py::int_(10);
        hori = hori - py::int_(10);
        sleep(sleep_time);
        global("send_keys")("{Z}");
        sleep(sleep_time);
        since_first_key += 2 * sleep_time;
        sleep_time += 0.1;
        py::object data;
        bool read = attempt([&] {
            if (!equal(get_clipboard(), py::str(marker)))
                data = get_clipboard();
        });
        if (!read)
            info("클립보드 오류 감지되어 재시도");
        else if (data) {
            if (copy_attempt > 0)
                sleep(since_first_key);
            return data;
        }
    }
    return py::object();
}

// A grid copied in code page 949 but read one byte per character comes back
// as Latin-1 mojibake: re-read its bytes as cp949 and put the result back on
// the clipboard. Text that is already Korean fails the Latin-1 encoding and
// stays as copied.
void repair_code_page(py::handle data) {
    attempt([&] {
        py::object converted =
            global("normalize")("NFC", data).attr("encode")("ISO-8859-1").attr("decode")("cp949");
        set_clipboard(converted);
        info("클립보드 유니코드 변환");
    });
}

void balance(py::object my_account) {
    py::object main_window = hts::main_window(hts::connect());
    reset_clipboard();
    hts::open_hts_screen(main_window, "2150", balance_title);
    py::object balance_win = hts::titled(main_window, balance_title);
    balance_win.attr("set_focus")();

    py::object usd_checkbox = hts::control(balance_win, "Button5");
    hts::outline(usd_checkbox);
    if (!equal(usd_checkbox.attr("window_text")(), py::str("외화")))
        error("UI FAIL: 잔고 외화체크박스");
    hts::set_check_box(usd_checkbox, true);

    py::object account_box = hts::control(balance_win, "Edit2");
    hts::outline(account_box);
    hts::select_account_by_arrows(account_box, my_account);

    py::object data = copy_grid(hts::control(balance_win, "AfxWnd1102"));
    balance_win.attr("close")();
    if (data)
        repair_code_page(data);

    // The table is made of what the clipboard holds now, repaired or not.
    set_global("data_set", hts::balance_rows(get_clipboard()));
}

} // namespace

void bind_balance(py::module_ &module) {
    module.def("balance", &balance, py::arg("my_account"));
    module.def(
        "data_find",
        [](py::object call_title, py::object call_name, py::object item) {
            return hts::data_find(call_title, call_name, item);
        },
        py::arg("call_title"), py::arg("call_name"), py::arg("item"));
}

} // namespace tavro
