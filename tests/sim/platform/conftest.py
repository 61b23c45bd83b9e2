"""Fixtures for the stand-in platform packages: a fresh simulated desktop."""

import pytest
import simdesk


@pytest.fixture
def desktop():
    return simdesk.new_desktop()
