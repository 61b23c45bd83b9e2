"""Fixtures for the stand-in platform packages: a fresh simulated desktop."""

import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
for path in reversed([str(ROOT / "sim"), str(ROOT / "sim" / "platform")]):
    if path not in sys.path:
        sys.path.insert(0, path)

import simdesk  # noqa: E402  (needs the paths above)


@pytest.fixture
def desktop():
    return simdesk.new_desktop()
