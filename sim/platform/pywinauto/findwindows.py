"""Stand-in for pywinauto.findwindows."""


class ElementNotFoundError(Exception):
    """No element matched the criteria."""
