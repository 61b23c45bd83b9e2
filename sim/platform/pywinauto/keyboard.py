"""Stand-in for pywinauto.keyboard: typing through the desktop's keyboard."""

import simdesk
from simdesk.keys import KeySequenceError, parse as parse_keys  # noqa: F401  (the layer offers both)
from simdesk.keys import Keyboard, Pause, actions


def send_keys(keys, pause=0.05, with_spaces=False, with_tabs=False, with_newlines=False,
              turn_off_numlock=True, vk_packet=True):
    """Types the keys into whatever control has the keyboard focus; "{PAUSE s}"
    waits s seconds of virtual time. The whole text is read before the first
    key goes out. (The layer's short wait after each key is left out: the
    simulated applications take no time to read a key.)"""
    desktop = simdesk.current()
    keyboard = Keyboard(desktop.held)
    for action in actions(keys, with_spaces, with_tabs, with_newlines, vk_packet=vk_packet):
        if isinstance(action, Pause):
            desktop.clock.advance(action.seconds)
        else:
            token = keyboard.strike(action)
            if token is not None:
                desktop.press(token)
