"""Stand-in for the host's Kivy: only the configuration object."""
