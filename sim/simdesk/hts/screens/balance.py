"""Screen 2150, the real-time balance."""
