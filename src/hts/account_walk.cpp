#include "hts/account_walk.hpp"

#include <string>

namespace tavro::hts {

namespace {

constexpr const char *account_message = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요.";

// An account list holds a handful of entries; a box that wraps around or
// keeps changing would otherwise walk for ever.
constexpr int passes_per_phase = 100;

// Walks made before a box that keeps moving after the walk counts as one
// that cannot settle on the account.
constexpr int walks = 3;

constexpr const char *unsettled_boxes = "unsettled_account_boxes";

// The mini-order window, whose account box the orders name.
constexpr const char *order_account_screen = "2102";

py::list unsettled_screens() {
    if (!py::hasattr(module(), unsettled_boxes))
        return py::list();
    return py::list(global(unsettled_boxes));
}

void mark_unsettled(const char *screen_number) {
    py::list screens = unsettled_screens();
    if (!screens.contains(screen_number))
        screens.append(screen_number);
    set_global(unsettled_boxes, py::tuple(screens));
}

void mark_settled(const char *screen_number) {
    py::list left;
    if (std::string(screen_number) != order_account_screen)
        for (py::handle screen : unsettled_screens())
            if (!equal(screen, py::str(screen_number)))
                left.append(screen);
    set_global(unsettled_boxes, py::tuple(left));
}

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
}

} // namespace

void select_account_by_arrows(py::handle account_box, py::handle my_account, const char *screen_number) {
    mark_unsettled(screen_number);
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
    mark_settled(screen_number);
    info(join({py::str("주문계좌 "), my_account}));
}

void refuse_order_while_unsettled() {
    if (!unsettled_screens().empty())
        error(account_message);
}

} // namespace tavro::hts
