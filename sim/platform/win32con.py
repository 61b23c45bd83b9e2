"""Stand-in for win32con over the simulated desktop."""
