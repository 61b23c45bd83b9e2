#include "hts/account_walk.hpp"

namespace tavro::hts {

namespace {

constexpr const char *account_message = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요.";

// An account list holds a handful of entries; a box that wraps around or
// keeps changing would otherwise walk for ever.
constexpr int passes_per_phase = 100;

// The account the box shows, without its mask.
py::object shown_account(py::handle account_box) {
    return without(account_box.attr("window_text")(), "*-");
}

// One arrow key, posted straight to the box's window: no focus needed.
void post_arrow(py::handle account_box, const char *key) {
    py::object api = global("win32api");
    py::object con = global("win32con");
    api.attr("PostMessage")(account_box.attr("handle"), con.attr("WM_KEYDOWN"), con.attr(key), 0);
    sleep(0.1);
    api.attr("PostMessage")(account_box.attr("handle"), con.attr("WM_KEYUP"), con.attr(key), 0);
}

} // namespace

void select_account_by_arrows(py::handle account_box, py::handle my_account) {
    // Up until the account shows, or until a read equals the one two passes
    // before: Up no longer moves the box, it is at the top.
    py::object exex_cnt = py::none(), ex_cnt = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object checking_no = shown_account(account_box);
        if (equal(checking_no, exex_cnt) || equal(checking_no, my_account))
            break;
        exex_cnt = ex_cnt;
        ex_cnt = checking_no;
        post_arrow(account_box, "VK_UP");
    }
    // Down until the account shows; a read equal to the one before is the end
    // of the list.
    py::object before = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object checking_no = shown_account(account_box);
        if (equal(checking_no, before))
            error(account_message);
        if (equal(checking_no, my_account))
            break;
        before = checking_no;
        post_arrow(account_box, "VK_DOWN");
    }
    sleep(0.2);
    info(join({py::str("주문계좌 "), my_account}));
}

} // namespace tavro::hts
