"""Stand-in for pywinauto.keyboard: typing through the desktop's keyboard."""

import simdesk
import simdesk.keys


def send_keys(keys, pause=0.05, with_spaces=False, with_tabs=False, with_newlines=False,
              turn_off_numlock=True, vk_packet=True):
    """Types the keys into whatever control has the keyboard focus."""
    desktop = simdesk.current()
    for token in simdesk.keys.parse(keys, with_spaces, with_tabs, with_newlines):
        desktop.press(token)
