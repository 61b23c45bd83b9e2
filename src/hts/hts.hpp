// How the module reaches the HTS: its main window, the front window, the
// mini-order window and its tabs, outlines, and the pop-up kinds. Every window
// is a lazy lookup of the automation layer, resolved anew at each
// use; nothing here holds a window between calls.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

inline constexpr const char *main_class = "_NFHeroMainClass";
inline constexpr const char *main_title = "영웅문Global";
inline constexpr const char *mini_order_title = "[2102] 해외주식 미니주문";

// The handle of the HTS main window by its class, any title (0 when none).
py::object find_main_window();

// The automation layer's application object connected to the process of
// `hwnd`, and the same for the main window found afresh: the `hts_app` that
// the lookups below start from.
py::object connect(py::handle hwnd);
py::object connect();

// The HTS main window: `hts_app.window(found_index=0, title="영웅문Global")`.
py::object main_window(py::handle hts_app);

// The HTS front window: the process's first top-level window.
py::object front_window(py::handle hts_app);

// The first window below `parent` (or, on the application object, the first
// top-level window) titled exactly `title`.
py::object titled(py::handle parent, const char *title);

// Whether the window stands at this moment, hidden or not: `exists` without
// the lookup's wait for a window to come.
bool standing(py::handle window);

// A control by the identifier the automation layer derives ("edit4",
// "Button17", "TabControl").
py::object control(py::handle window, const char *identifier);

// A wait for an answer that a busy HTS has not handled yet (a posted click,
// a confirm), up to 2 s in pauses of 0.1 s, spent once: once its pauses have
// run out, later tests only look.
class LateAnswerWait {
  public:
    template <class Condition>
    bool until(Condition &&taken) {
        for (;;) {
            if (taken())
                return true;
            if (pauses_left_ == 0)
                return false;
            --pauses_left_;
            sleep(0.1);
        }
    }

  private:
    int pauses_left_ = 20;
};

// Ticks (or clears) a check box as a person would: a click when the box shows
// the opposite state, since the HTS goes by the clicks it sees and may pass a
// state set by message alone by; the click is waited for to show, so that
// a click handled late does not turn the box back after the layer's
// check() or uncheck() that follows.
void set_check_box(py::handle box, bool ticked);

// The 3-pixel blue frame drawn around what the module is about to work on.
void outline(py::handle window);

// The mini-order window, found by its title below the main window and then
// addressed by its handle alone; focused.
py::object mini_order_window(py::handle hts_app);

// Selects the tab of `window`'s tab strip by its text and checks that it is
// the selected one; raises `failure` through error() when it is not.
void select_tab(py::handle window, const char *tab, const char *failure);

// Opens an HTS screen by typing its number into the menu toolbar's edit box,
// at most four times, until a window titled exactly `screen_title` exists.
void open_hts_screen(py::handle main_window, const char *screen_number, const char *screen_title);

// Tests one pop-up window for the four kinds in order and handles the first
// that matches (logging "Pop-up 차단: Type N"). The front window is resolved
// once, so the window tested is the window acted on. Returns the kind
// handled, 0 for none.
int clear_popup(py::handle front);

} // namespace tavro::hts
