"""Screen 2102, the mini-order window."""
