"""The HTS process and its main window."""
from .core import OrderBook


class HTS:
    """Placeholder until the session is written."""

    def __init__(self, desktop, accounts=("55120001", "55120002", "55120003"), selected_account=0, holdings=()):
        self.desktop = desktop
        self.process = desktop.process("nfrunlite.exe")
        self.accounts = list(accounts)
        self.selected_account = selected_account
        self.accounts_wrap = False
        self.holdings = list(holdings)
        self.book = OrderBook()
