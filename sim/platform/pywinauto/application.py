"""Stand-in for pywinauto.application."""
