"""Stand-in for pywinauto.controls.hwndwrapper: the wrapper of any window.

As with the real layer, a wrapper holds a window handle. Once that window is
gone it reads as the real one reads a dead handle: empty text and class, no
children, not visible, not enabled, an empty rectangle; acting on it fails
where the real calls fail (actions that need a visible control raise
ElementNotVisible, set_focus raises the Windows error). The actions that
send a control messages (click, check boxes, edit texts) first test that
the host may open the control's process, and raise the layer's RuntimeError
about rights for a window that is gone or a process with higher rights.

Actions follow the real layer: click() posts the button messages to the
control (handled a moment later, in the control's own process), refuses a
hidden or disabled control, and waits the layer's after-click pause;
set_focus() activates the control's top-level window (the keyboard focus
goes where that window keeps it); set_keyboard_focus() gives the control
the keyboard focus; type_keys() activates the window and types into
whatever control then holds the keyboard focus; click_input() clicks the
screen point, on whatever window lies there. Keys and clicks are input:
the target's thread handles them in turn, as busy as it is (see the
desktop's ThreadQueue). Waits of the layer pass on the
virtual clock.
"""

import simdesk
import win32api

from .. import handleprops, keyboard
from ..base_wrapper import ElementNotEnabled, ElementNotVisible
from ..timings import Timings, pause, wait_until
from ..win32structures import RECT

ES_PASSWORD = 0x0020
SW_SHOW, SW_RESTORE = 5, 9
WM_CLOSE, WM_LBUTTONDOWN, WM_LBUTTONUP = 0x0010, 0x0201, 0x0202


class InvalidWindowHandle(RuntimeError):
    def __init__(self, hwnd):
        super().__init__("Handle {0} is not a vaild window handle".format(hwnd))


class HwndWrapper:
    handle = None  # set per wrapper; a lookup resolves itself for it
    friendlyclassname = None  # the class name, unless a wrapper names it
    has_title = True  # whether the text names the control
    can_be_label = False  # whether the text labels the controls next to it

    def __init__(self, window):
        if not getattr(window, "alive", False):
            raise InvalidWindowHandle(getattr(window, "handle", window))
        self._window = window
        self.handle = window.handle

    def _type_name(self):
        return "%s.%s" % (type(self).__module__.rsplit(".", 1)[-1], type(self).__name__)

    def __repr__(self):
        return "<%s - '%s', %s, %d>" % (self._type_name(), self.window_text(), self.friendly_class_name(),
                                        hash(self))

    def __str__(self):
        return "%s - '%s', %s" % (self._type_name(), self.window_text(), self.friendly_class_name())

    def __eq__(self, other):
        return isinstance(other, HwndWrapper) and other.handle == self.handle

    def __hash__(self):
        return hash(self.handle)

    def _alive(self):
        return simdesk.current().window(self.handle) is self._window

    # reading ---------------------------------------------------------------
    def window_text(self):
        """The text; an edit box with the password style in another process
        reads empty, as Windows refuses WM_GETTEXT on it."""
        if not self._alive() or self._window.password:
            return ""
        return self._window.title

    def texts(self):
        return [self.window_text()]

    def class_name(self):
        return self._window.cls if self._alive() else ""

    def friendly_class_name(self):
        return self.friendlyclassname or self.class_name()

    def control_id(self):
        return self._window.control_id if self._alive() else 0

    def style(self):
        return ES_PASSWORD if self._alive() and self._window.password else 0

    def has_style(self, style):
        return self.style() & style == style

    def children(self):
        """Every control below the window, hidden ones too, depth first (the
        real layer enumerates child windows so)."""
        from . import wrapper_for  # the package imports this module first

        if not self._alive():
            return []
        return [wrapper_for(window) for window in self._window.descendants()]

    def control_count(self):
        return len(self.children())

    def is_visible(self):
        return self._alive() and self._window.is_shown()

    def is_enabled(self):
        return self._alive() and self._window.enabled

    def has_focus(self):
        front = simdesk.current().foreground()
        return front is not None and front.handle == self.handle

    def rectangle(self):
        return RECT(*self._window.rect) if self._alive() else RECT(0, 0, 0, 0)

    def verify_actionable(self):
        if not self.is_visible():
            raise ElementNotVisible()
        if not self.is_enabled():
            raise ElementNotEnabled()

    def _ensure_enough_privileges(self, message_name):
        """The layer's test before the messages of an action: the window's
        process must be one the host may open."""
        if not handleprops.has_enough_privileges(self._window):
            raise RuntimeError("Not enough rights to use {} message/function for target process "
                               "(to resolve it run the script as Administrator)".format(message_name))

    # acting ------------------------------------------------------------------
    def set_focus(self):
        """Activates the control's top-level window, unless the control is
        the active window already. A hidden control is shown on the way, a
        minimised one restored, as the real layer does."""
        desktop = simdesk.current()
        if self.has_focus():
            desktop.journal.append(("focus", self.handle))
            return self
        if self._alive():
            command = SW_RESTORE if self._window.minimized else SW_SHOW
            desktop.show_window(self.handle, command)
        desktop.journal.append(("focus", self.handle))
        if not self._alive():
            raise win32api.error(1400, "SetForegroundWindow", "Invalid window handle.")
        try:
            desktop.set_foreground(self._window)
        except RuntimeError:
            raise win32api.error(0, "SetForegroundWindow", "No error message is available") from None
        pause(Timings.after_setfocus_wait)
        return self

    def set_keyboard_focus(self):
        """Gives the control the keyboard focus and activates its window; a
        refusal or a vanished control goes unnoticed, as with SetFocus."""
        desktop = simdesk.current()
        desktop.journal.append(("focus", self.handle))
        if self._alive() and self._window.on_focus():
            desktop.activate(self._window.top_level())
            desktop.focus = self._window
        pause(Timings.after_setfocus_wait)
        return self

    def type_keys(self, keys, pause=None, with_spaces=False, with_tabs=False, with_newlines=False,
                  turn_off_numlock=True, set_foreground=True, vk_packet=True):
        """Types into the control holding the keyboard focus once the
        control's window is active (the control itself only when it has the
        focus), through keyboard.send_keys with `pause` after each key
        action, `Timings.after_sendkeys_key_wait` by default."""
        self.verify_actionable()
        if pause is None:
            pause = Timings.after_sendkeys_key_wait
        if set_foreground:
            self.set_focus()
        if isinstance(keys, bytes):
            keys = keys.decode()
        elif not isinstance(keys, str):
            keys = str(keys)
        keyboard.send_keys(keys, pause, with_spaces, with_tabs, with_newlines, turn_off_numlock, vk_packet)
        return self

    def click(self, button="left", pressed="", coords=(0, 0), double=False, absolute=False):
        """A click by posted messages: the cursor does not move."""
        self.verify_actionable()
        self._ensure_enough_privileges("WM_*BUTTONDOWN/UP")
        desktop = simdesk.current()
        desktop.journal.append(("click", self.handle))
        window = self._window
        desktop.queue(window, lambda: desktop.focus_by_click(window))
        pause(Timings.sendmessagetimeout_timeout)
        desktop.queue(window, window.on_click)
        pause(Timings.sendmessagetimeout_timeout)
        pause(Timings.after_click_wait)
        return self

    def click_input(self, button="left", coords=(None, None), button_down=True, button_up=True, double=False,
                    wheel_dist=0, use_log=True, pressed="", absolute=False, key_down=True, key_up=True):
        """A real mouse click at a point of the control, its middle by
        default: whatever window lies under that point takes it, and is
        activated by it."""
        if self._alive() and self._window.parent is None:
            self.set_focus()
        rect = self.rectangle()
        x, y = coords
        x = rect.width() // 2 if x is None else x
        y = rect.height() // 2 if y is None else y
        if not absolute:
            x, y = x + rect.left, y + rect.top
        desktop = simdesk.current()
        desktop.journal.append(("click_input", self.handle))
        desktop.move_cursor(x, y)
        desktop.click_at(x, y, right=button == "right")
        pause(Timings.after_clickinput_wait)
        return self

    def close(self, wait_time=0):
        """Posts WM_CLOSE and waits up to `wait_time` seconds (2 by default)
        until the window is gone or hidden; raises timings.TimeoutError. The
        layer does not see Windows refuse the message to a window above the
        host's rights: it waits in vain."""
        desktop = simdesk.current()
        desktop.journal.append(("close", self.handle))
        window = self._window
        if self._alive() and not win32api.above_host(window):
            desktop.queue(window, window.on_close)
        wait_until(wait_time or Timings.closeclick_dialog_close_wait, Timings.closeclick_retry,
                   lambda: not self.is_visible())

    def draw_outline(self, colour="green", thickness=2, fill=None, rect=None):
        simdesk.current().journal.append(("outline", self.handle, thickness, colour))
