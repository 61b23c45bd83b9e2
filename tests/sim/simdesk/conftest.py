"""Fixtures for testing the simulated HTS directly through the desktop model."""

import pytest
import simdesk
from simdesk.desktop import RIGHTDOWN, RIGHTUP


@pytest.fixture
def desktop():
    return simdesk.new_desktop()


@pytest.fixture
def nth_shown():
    """The n-th (from 1) shown descendant of a class, depth first: the
    control that the automation layer names by class and position
    ("Button5" is nth_shown(screen, "Button", 5))."""

    def find(window, cls, n):
        return [control for control in window.descendants() if control.cls == cls and control.is_shown()][n - 1]

    return find


@pytest.fixture
def type_number(desktop, hts):
    """What a user does in the menu toolbar: focus its edit box and type."""

    def type_keys(number):
        desktop.set_focus(hts.menu_edit)
        for key in number:
            desktop.press(key)

    return type_keys


@pytest.fixture
def right_click(desktop):
    def click(x, y):
        desktop.move_cursor(x, y)
        desktop.mouse(RIGHTDOWN)
        desktop.mouse(RIGHTUP)

    return click


@pytest.fixture
def open_mini(hts, type_number):
    """Opens the mini-order window through the menu toolbar, with the
    switches that the test has set by then."""

    def open_window():
        type_number("2102")
        return hts.screen("2102")

    return open_window


@pytest.fixture
def mini(open_mini):
    return open_mini()
