"""Stand-in for pywinauto over the simulated desktop."""
from . import application, findwindows, keyboard, remote_memory_block  # noqa: F401
