"""Stand-in for win32com.client."""
