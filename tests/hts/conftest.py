"""Fixtures for driving the module against the simulated desktop and HTS."""

import pytest

from simdesk.hts import HTS


@pytest.fixture
def hts(desktop):
    """One running simulated HTS with its defaults."""
    return HTS(desktop)


@pytest.fixture
def no_order_mode(tavro):
    """The module as after import: no order mode yet."""
    if hasattr(tavro, "lock"):
        delattr(tavro, "lock")
    yield
    if hasattr(tavro, "lock"):
        delattr(tavro, "lock")
