"""Stand-in for pywin32's COM package."""
