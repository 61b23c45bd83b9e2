#include "hts/account_walk.hpp"

namespace tavro::hts {

namespace {

constexpr const char *account_message = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요.";

// An account list holds a handful of entries; a box that wraps around or
// keeps changing would otherwise walk for ever.
constexpr int passes_per_phase = 100;

// Walks made before a box that keeps moving after the walk counts as one
// that cannot settle on the account.
constexpr int walks = 3;

// True from the start of a walk until it settles: a walk that ended any
// other way may have moved the HTS to another account while the box still
// shows the one asked for.
constexpr const char *walk_unsettled = "account_walk_unsettled";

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

// One walk: up until the account shows, or until a read equals the one two
// passes before (Up no longer moves the box, it is at the top); then down
// until the account shows, a read equal to the one before being the end of
// the list.
void walk(py::handle account_box, py::handle my_account) {
    py::object read_two_passes_ago = py::none(), read_last_pass = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object shown = shown_account(account_box);
        if (equal(shown, read_two_passes_ago) || equal(shown, my_account))
            break;
        read_two_passes_ago = read_last_pass;
        read_last_pass = shown;
        post_arrow(account_box, "VK_UP");
    }
    py::object before = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object shown = shown_account(account_box);
        if (equal(shown, before))
            error(account_message);
        if (equal(shown, my_account))
            break;
        before = shown;
        post_arrow(account_box, "VK_DOWN");
    }
}

} // namespace

void select_account_by_arrows(py::handle account_box, py::handle my_account) {
    set_global(walk_unsettled, py::bool_(true));
    // A busy HTS handles the posted keys late: a read may show the account
    // while keys are still on their way and move the box on. The box is read
    // once more after the closing pause, and walked again while it has moved.
    for (int walk_count = 0;; ++walk_count) {
        if (walk_count == walks)
            error(account_message);
        walk(account_box, my_account);
        sleep(0.2);
        if (equal(shown_account(account_box), my_account))
            break;
    }
    set_global(walk_unsettled, py::bool_(false));
    info(join({py::str("주문계좌 "), my_account}));
}

void refuse_order_while_unsettled() {
    if (has_global(walk_unsettled) && truthy(global(walk_unsettled)))
        error(account_message);
}

} // namespace tavro::hts
