"""The HTS screens; importing this package registers them by number."""
from . import balance, mini_order, unfilled  # noqa: F401
