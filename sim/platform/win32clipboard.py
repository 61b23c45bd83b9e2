"""Stand-in for win32clipboard over the simulated desktop."""
