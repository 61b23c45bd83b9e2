"""Stand-in for pywinauto.keyboard: typing through the desktop's keyboard."""

import simdesk
import win32api
from simdesk.keys import KeySequenceError, parse as parse_keys  # noqa: F401  (the layer offers both)
from simdesk.keys import Keyboard, Pause, actions

from . import timings


def send_keys(keys, pause=0.05, with_spaces=False, with_tabs=False, with_newlines=False,
              turn_off_numlock=True, vk_packet=True):
    """Types the keys into whatever control has the keyboard focus. The whole
    text is read before the first key goes out; after each of its actions (a
    key pressed, released or both, a modifier held or let go, a "{PAUSE s}"
    waiting s seconds) the layer waits `pause` seconds, on the virtual
    clock."""
    desktop = simdesk.current()
    keyboard = Keyboard(desktop.held)
    for action in actions(keys, with_spaces, with_tabs, with_newlines, vk_packet=vk_packet):
        if isinstance(action, Pause):
            timings.pause(action.seconds)
        else:
            token = keyboard.strike(action)
            if token is not None:
                _send_input(desktop, token)
        timings.pause(pause)


def _send_input(desktop, token):
    """A keystroke injected as a user's: Windows drops it, unreported, when
    the window that would receive it runs with higher rights than the host."""
    target = desktop.focus
    if target is not None and win32api.above_host(target):
        desktop.journal.append(("dropped", target.handle, token))
        return
    desktop.press(token)
