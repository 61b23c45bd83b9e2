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

// What the walk knows of the arrow keys that it posted. A busy HTS handles
// them late, in the order posted, and the box shows its moves in the order
// made. A key that has not shown as a move is either one spent at an end of
// the list or one still on its way, and the reads cannot tell them apart:
// a box at the top whose Down shows at once reads the same as a box one
// entry lower whose Ups show a third of a second late. Times are the walk's
// own pauses since it began.
class KeyWatch {
public:
    explicit KeyWatch(py::handle account_box) : account_box(account_box) {}

    // The account the box shows, without its mask. A read that differs from
    // the one before, after the first key, is at least one move shown; the
    // first such read bounds how long a key takes to show, since that move
    // is of a key posted no earlier than the first.
    py::object read() {
        py::object shown = without(account_box.attr("window_text")(), "*-");
        if (keys > 0 && !equal(shown, last_read)) {
            if (moves == 0)
                latency = waited - first_key_at;
            ++moves;
        }
        last_read = shown;
        return shown;
    }

    // One arrow key, posted straight to the box's window: no focus needed.
    void post(const char *key) {
        py::object api = global("win32api");
        py::object con = global("win32con");
        api.attr("PostMessage")(account_box.attr("handle"), con.attr("WM_KEYDOWN"), con.attr(key), 0);
        if (keys++ == 0)
            first_key_at = waited;
        last_key_at = waited;
        pause(0.1);
        api.attr("PostMessage")(account_box.attr("handle"), con.attr("WM_KEYUP"), con.attr(key), 0);
    }

    void pause(double seconds) {
        sleep(seconds);
        waited += seconds;
    }

    // True once no key posted can still move the box: each has shown as a
    // move, or since the last one the time a key took to show has passed,
    // and one pause more for the automation layer's own time, which the
    // pauses leave out.
    bool keys_shown() const {
        return moves >= keys || (moves > 0 && waited - last_key_at >= latency + 0.1 - 1e-9);
    }

    // Whether waiting can make keys_shown() true: not while keys were posted
    // and none has shown as a move.
    bool can_tell() const { return keys == 0 || moves > 0; }

private:
    py::handle account_box;
    py::object last_read = py::none();
    int keys = 0, moves = 0;
    double waited = 0, first_key_at = 0, last_key_at = 0, latency = 0;
};

// One walk: up until the account shows, or until a read equals the one two
// passes before (Up no longer moves the box, it is at the top); then down
// until the account shows, a read equal to the one before being the end of
// the list.
void walk(KeyWatch &keys, py::handle my_account) {
    py::object exex_cnt = py::none(), ex_cnt = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object checking_no = keys.read();
        if (equal(checking_no, exex_cnt) || equal(checking_no, my_account))
            break;
        exex_cnt = ex_cnt;
        ex_cnt = checking_no;
        keys.post("VK_UP");
    }
    py::object before = py::none();
    for (int pass = 0;; ++pass) {
        if (pass == passes_per_phase)
            error(account_message);
        py::object checking_no = keys.read();
        if (equal(checking_no, before))
            error(account_message);
        if (equal(checking_no, my_account))
            break;
        before = checking_no;
        keys.post("VK_DOWN");
    }
}

} // namespace

void select_account_by_arrows(py::handle account_box, py::handle my_account) {
    set_global(walk_unsettled, py::bool_(true));
    // A busy HTS handles the posted keys late: a read may show the account
    // while keys are still on their way and move the box on. After the
    // closing pause the box is read until no key can still move it, and
    // walked again when it has moved.
    KeyWatch keys(account_box);
    for (int walk_count = 0;; ++walk_count) {
        if (walk_count == walks)
            error(account_message);
        walk(keys, my_account);
        keys.pause(0.2);
        py::object shown = keys.read();
        while (equal(shown, my_account) && keys.can_tell() && !keys.keys_shown()) {
            keys.pause(0.1);
            shown = keys.read();
        }
        if (equal(shown, my_account) && keys.keys_shown())
            break;
    }
    set_global(walk_unsettled, py::bool_(false));
    info(join({py::str("주문계좌 "), my_account}));
}

void refuse_order_while_unsettled() {
    if (py::hasattr(module(), walk_unsettled) && truthy(global(walk_unsettled)))
        error(account_message);
}

} // namespace tavro::hts
