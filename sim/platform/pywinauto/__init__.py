"""Stand-in for pywinauto over the simulated desktop."""

from . import application, findbestmatch, findwindows, keyboard, remote_memory_block  # noqa: F401
from .application import Application, WindowSpecification  # noqa: F401
from .findbestmatch import MatchError  # noqa: F401
from .findwindows import ElementAmbiguousError, ElementNotFoundError  # noqa: F401
