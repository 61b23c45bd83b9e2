"""Screen 2152, the real-time unfilled orders."""
