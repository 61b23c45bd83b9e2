"""Fixtures for driving the module against the simulated desktop and HTS."""

import pytest


@pytest.fixture
def host_in_front(desktop, hts):
    """The host application's own window in front, as when the user has just
    pressed its button: focusing an HTS window has to take the foreground."""
    return desktop.open_window("SDL_app", "Tavro", process=desktop.process("python.exe"), rect=(1500, 700, 1900, 1000))


@pytest.fixture
def no_order_mode(tavro):
    """The module as after import: no order mode yet."""
    if hasattr(tavro, "lock"):
        delattr(tavro, "lock")
    yield
    if hasattr(tavro, "lock"):
        delattr(tavro, "lock")
