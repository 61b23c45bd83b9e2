"""Screen 2152, the real-time unfilled orders: a market box, an account box,
filter boxes and the grid of open orders."""

from ...desktop import Window
from ..core import AccountBox, CheckBox, Screen, screen

MARKETS = ("전체", "미국", "홍콩", "중국", "일본", "베트남")
LISTED_MARKETS = ("전체", "미국")  # every stock of the simulated brokerage is a US stock


class UnfilledSettings:
    """Switches of screen 2152 (`hts.settings["2152"]`), read when the screen
    opens."""

    def __init__(self):
        self.markets = list(MARKETS)
        self.initial_market = "전체"
        self.all_stocks_state = 0  # the "전종목" box
        self.realtime_state = 0  # the "실시간" box
        self.stuck_boxes = set()  # titles of boxes that stay as they are when ticked


@screen("2152", "[2152] 계좌정보(T) - 해외주식 실시간미체결")
class UnfilledScreen(Screen):
    settings_type = UnfilledSettings

    def __init__(self, hts):
        super().__init__(hts, rect=(80, 130, 1080, 740))

    def build(self):
        settings = self.settings
        left, top, right, bottom = self.rect
        band = self.add("AfxWnd110", rect=(left, top, right, top + 60))
        y0, y1 = top + 18, top + 42
        self.market = band.add("Edit", window_type=MarketSelector, hts=self.hts, markets=settings.markets,
                               selected=settings.initial_market, rect=(left + 10, y0, left + 90, y1))
        band.add("Static", "계좌번호", rect=(left + 100, y0, left + 160, y1))
        self.account_box = band.add("Edit", window_type=AccountBox, hts=self.hts,
                                    rect=(left + 165, y0, left + 325, y1))
        band.add("Edit", "****", rect=(left + 330, y0, left + 410, y1))
        boxes = [("조회", None), ("다음", None), ("정정주문", None), ("취소주문", None),
                 ("전종목", settings.all_stocks_state), ("매수", 1), ("매도", 1), ("실시간", settings.realtime_state)]
        x = left + 420
        for title, state in boxes:
            if state is None:
                band.add("Button", title, rect=(x, y0, x + 60, y1))
            else:
                band.add("Button", title, window_type=CheckBox, check_state=state,
                         stuck=title in settings.stuck_boxes, rect=(x, y0, x + 60, y1))
            x += 65
        self.grid = self.add("AfxWnd110", window_type=OpenOrdersGrid, screen=self,
                             rect=(left, top + 70, right, bottom - 10))


class MarketSelector(Window):
    """A drop-down list showing one market at a time. A click drops the list
    down; END and HOME go to the last and the first entry, UP and DOWN one
    entry, stopping at the ends; ENTER closes the list. As in a Windows
    drop-down list, the keys move the entry whether the list is down or not.
    Escape closes a dropped list; otherwise it passes on to the screen."""

    def __init__(self, desktop, cls, title="", hts=None, markets=(), selected="", **options):
        super().__init__(desktop, cls, title, **options)
        self.hts = hts
        self.markets = list(markets)
        self.dropped = False
        self._select(self.markets.index(selected))

    def _select(self, index):
        self.index = min(max(index, 0), len(self.markets) - 1)
        self.title = self.markets[self.index]

    def on_click(self):
        self.dropped = not self.dropped

    def on_key(self, key):
        if key in ("END", "HOME", "UP", "DOWN", "ENTER") or (key == "ESCAPE" and self.dropped):
            self._handle(key)
        else:
            super().on_key(key)

    def _handle(self, key):
        moves = {"END": len(self.markets) - 1, "HOME": 0, "UP": self.index - 1, "DOWN": self.index + 1}
        if key in moves:
            self._select(moves[key])
        else:
            self.dropped = False

    def on_set_text(self, text):
        pass  # a drop-down list takes no typed text


class OpenOrdersGrid(Window):
    def __init__(self, desktop, cls, title="", screen=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.screen = screen

    def orders(self):
        """The open orders of the book that the grid lists for the market
        selected."""
        if self.screen.market.title not in LISTED_MARKETS:
            return []
        return self.screen.hts.book.open_orders()
