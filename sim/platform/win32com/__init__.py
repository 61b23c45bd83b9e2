"""Stand-in for pywin32's COM package; its client is `win32com.client`."""
