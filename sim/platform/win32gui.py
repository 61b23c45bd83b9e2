"""Stand-in for win32gui over the simulated desktop."""
