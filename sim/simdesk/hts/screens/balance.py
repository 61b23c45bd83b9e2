"""Screen 2150, the real-time balance: an account box, the "외화" box and the
balance grid, whose context menu copies the grid to the clipboard.

The grid shows the holdings of the account selected in the screen's box, in
dollars while the "외화" box is ticked and in won otherwise. A right click in
its rows (below the header band) opens the context menu, a small top-level
window of the HTS process that takes the keyboard focus; Z typed there
copies the grid and closes the menu, any other key only closes it, and a new
right click replaces it. The copy is what a spreadsheet copy of the grid
gives: the title row, then one line per holding, cells separated by TAB,
every line ending in CR LF, numbers with thousands commas and every cell
holding a comma in quotation marks. It is put on the clipboard as Unicode
text, replacing what was there; while another program holds the clipboard
open the copy is lost. On a busy machine (`hts.lag`) the menu handles Z
late and the copy, made as the grid was then, lands later still, also after
the screen has closed.
"""

from ...desktop import Window
from ..core import AccountBox, CheckBox, Popup, Screen, open_popup, screen

CF_UNICODETEXT = 13
GRID_CLASS = "AfxWnd110"
MENU_CLASS = "#32768"
COLUMNS = ("종목명", "코드", "보유량", "매도가능", "매입가", "현재가", "매입금액", "평가금액", "평가손익", "수익률")


class BalanceSettings:
    """Switches of screen 2150 (`hts.settings["2150"]`), read when the screen
    opens and when it copies."""

    def __init__(self):
        self.usd_box_text = "외화"
        self.usd_box_state = 0  # the box starts unticked: the grid shows won
        self.exchange_rate = 1350.0  # won per dollar
        self.header_height = 25  # right clicks this close to the grid's top open no menu
        self.copy_at_attempt = 1  # the n-th Z in the menu, per opening of the screen, copies; None: never
        self.copy_as_latin1 = False  # the copy arrives as its cp949 bytes read one byte per character
        self.nul_terminated = False  # the copy ends with a NUL after its last CR LF
        self.clipboard_hold = 0.0  # seconds the HTS keeps the clipboard open after copying


@screen("2150", "[2150] 계좌정보(T) - 해외주식 실시간잔고")
class BalanceScreen(Screen):
    settings_type = BalanceSettings

    def __init__(self, hts):
        super().__init__(hts, rect=(60, 110, 1060, 760))

    def build(self):
        left, top, right, bottom = self.rect
        band = self.add("AfxWnd110", rect=(left, top, right, top + 60))
        y0, y1 = top + 18, top + 42
        band.add("Static", "비밀번호", rect=(left + 10, y0, left + 70, y1))
        band.add("Edit", "****", rect=(left + 75, y0, left + 155, y1))
        band.add("Static", "계좌번호", rect=(left + 170, y0, left + 230, y1))
        self.account_box = band.add("Edit", window_type=AccountBox, hts=self.hts,
                                    rect=(left + 235, y0, left + 395, y1))
        band.add("Button", "조회", rect=(left + 410, y0, left + 460, y1))
        band.add("Button", "다음", rect=(left + 465, y0, left + 515, y1))
        band.add("Button", "연속조회", visible=False, rect=(left + 520, y0, left + 590, y1))
        band.add("Button", "주문가능", rect=(left + 600, y0, left + 680, y1))
        band.add("Button", "원화", rect=(left + 690, y0, left + 750, y1))
        self.usd_box = band.add("Button", self.settings.usd_box_text, window_type=CheckBox,
                                check_state=self.settings.usd_box_state,
                                rect=(left + 760, y0, left + 820, y1))
        self.grid = self.add(GRID_CLASS, window_type=BalanceGrid, screen=self,
                             rect=(left, top + 70, right, bottom - 80))
        self.add(GRID_CLASS, rect=(left, bottom - 70, right, bottom - 10))  # the totals row


class BalanceGrid(Window):
    def __init__(self, desktop, cls, title="", screen=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.screen = screen
        self.menu = None
        self.copy_attempts = 0

    def on_right_click(self, x, y):
        if self.menu is not None:
            self.menu.destroy()
            self.menu = None
        if y < self.rect[1] + self.screen.settings.header_height:
            return
        self.menu = open_popup(self.screen.hts, MENU_CLASS, window_type=GridMenu, grid=self,
                               rect=(x, y, x + 180, y + 150))

    def copy(self):
        settings = self.screen.settings
        self.copy_attempts += 1
        if settings.copy_at_attempt is None or self.copy_attempts < settings.copy_at_attempt:
            return
        text = self.text()
        if settings.copy_as_latin1:
            text = text.encode("cp949").decode("latin-1")
        if settings.nul_terminated:
            text += "\0"
        self.screen.hts.later(self.screen.hts.lag.copy, lambda: self._land(text))

    def _land(self, text):
        settings = self.screen.settings
        clipboard = self.desktop.clipboard
        if clipboard.is_open:
            return
        clipboard.data.clear()
        clipboard.data[CF_UNICODETEXT] = text
        if settings.clipboard_hold:
            clipboard.is_open = True
            self.desktop.clock.later(settings.clipboard_hold, lambda: setattr(clipboard, "is_open", False))

    def text(self):
        """The grid as its copy gives it."""
        hts = self.screen.hts
        account = hts.accounts[self.screen.account_box.index]
        in_dollars = self.screen.usd_box.state == 1
        lines = ["\t".join(COLUMNS)]
        for holding in hts.holdings_of(account):
            cells = holding_cells(holding, in_dollars, self.screen.settings.exchange_rate)
            lines.append("\t".join('"%s"' % cell if "," in cell else cell for cell in cells))
        return "".join(line + "\r\n" for line in lines)


def holding_cells(holding, in_dollars, exchange_rate):
    """One holding's cells in the order of COLUMNS: prices to four (average)
    and two decimals in dollars, whole won otherwise."""
    rate = 1.0 if in_dollars else exchange_rate
    cost = holding.avg_price * holding.qty
    value = holding.price * holding.qty
    profit = value - cost
    ratio = profit / cost * 100 if cost else 0.0
    average, money = ("{:,.4f}", "{:,.2f}") if in_dollars else ("{:,.0f}", "{:,.0f}")
    return [holding.name, holding.code, "{:,}".format(holding.qty), "{:,}".format(holding.qty),
            average.format(holding.avg_price * rate), money.format(holding.price * rate),
            money.format(cost * rate), money.format(value * rate), money.format(profit * rate),
            "{:.2f}".format(ratio)]


class GridMenu(Popup):
    def __init__(self, desktop, cls, title="", grid=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.grid = grid

    def on_key(self, key):
        # A Z typed before the next right click still reaches this menu, as
        # the HTS handles its input in turn.
        self.destroy()
        if key in ("Z", "z") and self.grid.alive:
            self.grid.copy()
