"""Stand-in for win32api over the simulated desktop."""
