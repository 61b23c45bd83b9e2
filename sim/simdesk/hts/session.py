"""The HTS process and its main window: the two toolbars, opening and closing
screens, Escape, and the windows that the HTS puts in front of its main
window (notices, its signal manager, the reconnect notice).

Behaviour chosen where the real HTS leaves it open:
- A screen that opens, or is brought forward, becomes the active screen and
  takes the keyboard focus, as an activated MDI child does. When the screen
  holding the focus closes, the focus moves to the screen that is active
  next, or to the main window when none is left.
- The active screen is the one holding the keyboard focus; when none does,
  it is the one most recently opened or brought forward (by typing its
  number again or clicking its button in the screen toolbar).
- The menu toolbar's edit box collects every character typed into it; once
  four are in, it clears and opens the screen of that number, if there is
  one. A number typed while its screen is open brings that screen forward.
  Keys other than single characters pass on to the main window, so Escape
  typed there closes the active screen.
- Closing the main window closes the HTS.
- The screen toolbar's buttons carry the exact titles of their screens; the
  toolbar stays the main window's last child, so that the first window with
  a screen's title, depth first, is the screen and not its button.
"""

from collections import Counter

from ..desktop import SW_RESTORE, Window
from .core import DIALOG_CLASS, SCREEN_TYPES, Holding, Lag, OrderBook, Popup, PushButton, open_popup

MAIN_CLASS = "_NFHeroMainClass"
MAIN_TITLE = "영웅문Global"
TOOLBAR_CLASS = "AfxControlBar110"
MAIN_RECT = (0, 0, 1920, 1040)
MENU_TOOLBAR_RECT = (0, 24, 1920, 56)
SCREEN_TOOLBAR_RECT = (0, 1006, 1920, 1036)
SCREEN_BUTTON_WIDTH = 220


def default_holdings():
    return [
        Holding("QQQ", "인베스코 QQQ 트러스트", 432.1234, 15, 448.52),
        Holding("TQQQ", "프로셰어즈 울트라프로 QQQ", 52.3456, 120, 61.07),
        Holding("SOXL", "디렉시온 반도체 3배", 31.2, 1500, 28.45),
    ]


class HTS:
    """One running HTS on a desktop.

    Brokerage state: `accounts` (digit texts in the order of the account
    list), `selected_account` (index into it, shared by every account box),
    `accounts_wrap` (account boxes wrap around at the ends), `holdings` (what
    every account holds unless `account_holdings` maps the account's digits to
    a list of its own) and the order `book`.

    It runs in `process` when given (the process of the login that started
    it), else in a new "nfrunlite.exe" process.

    Windows: `main`, `menu_toolbar` and `menu_edit` (None once removed),
    `screen_toolbar` (None once removed), `screens` (the open Screen objects,
    the one most recently opened or brought forward last); `running` is False
    once the HTS has quit. `settings` maps a screen number to the switches of
    that screen: a registered screen class with a `settings_type` gets one
    instance of it when the HTS starts (see the screen modules). `typings`
    counts how often each four-character entry was typed into the menu
    toolbar. `lag` holds the delays of a busy machine (core.Lag).
    `process.memory_security` (the memory probe
    is refused with a type error), `process.memory_probe_error` (an
    exception the probe raises) and `process.elevated` (the HTS runs with
    higher rights than the host: the automation layer's message actions and
    memory blocks are refused, window messages and typed keys do not reach
    it) are read by the platform layer.
    """

    def __init__(self, desktop, accounts=("55120001", "55120002", "55120003"), selected_account=0, holdings=None,
                 process=None):
        self.desktop = desktop
        self.process = process or desktop.process("nfrunlite.exe")
        self.process.memory_security = False
        self.process.memory_probe_error = None
        self.process.elevated = False
        self.accounts = list(accounts)
        self.selected_account = selected_account
        self.accounts_wrap = False
        self.lag = Lag()
        self.process.thread.busy = lambda: self.lag.keys
        self.sees_set_check = True  # the HTS reads a box's state when it needs it, clicked or not
        self.holdings = default_holdings() if holdings is None else list(holdings)
        self.account_holdings = {}
        self.book = OrderBook()
        self.running = True
        self.screens = []
        self.settings = {number: screen_type.settings_type()
                         for number, screen_type in SCREEN_TYPES.items() if hasattr(screen_type, "settings_type")}
        self.typings = Counter()
        self.required_typings = {}  # screen number -> typings needed to open it; None: never
        self.focus_refusals = 0  # how often the main window refused the focus
        self.reconnects = 0  # how often the reconnect notice was answered with "확인"
        self.restore_fails = False
        self._refusals_left = 0  # None: refuse for ever
        self._screen_buttons = {}
        self.main = desktop.open_window(MAIN_CLASS, MAIN_TITLE, process=self.process, window_type=MainWindow,
                                        hts=self, rect=MAIN_RECT)
        self.menu_toolbar = self.main.add(TOOLBAR_CLASS, "메뉴툴바", rect=MENU_TOOLBAR_RECT)
        left, top, _, bottom = MENU_TOOLBAR_RECT
        self.menu_toolbar.add("Static", "화면", rect=(left + 4, top + 6, left + 40, bottom - 6))
        self.menu_edit = self.menu_toolbar.add("Edit", window_type=ScreenNumberEdit, hts=self,
                                               rect=(left + 44, top + 4, left + 110, bottom - 4))
        self.menu_toolbar.add("Button", "조회", rect=(left + 114, top + 4, left + 160, bottom - 4))
        self.screen_toolbar = self.main.add(TOOLBAR_CLASS, "화면툴바", rect=SCREEN_TOOLBAR_RECT)

    def holdings_of(self, account):
        return self.account_holdings.get(account, self.holdings)

    def later(self, delay, action):
        """Runs a reaction of the HTS after `delay` virtual seconds (at once
        for 0), if the HTS is still running then."""
        if not delay:
            action()
            return

        def react():
            if self.running:
                action()

        self.desktop.clock.later(delay, react)

    # screens -------------------------------------------------------------
    def screen(self, number):
        """The open screen of that number, or None."""
        for open_screen in self.screens:
            if open_screen.number == number:
                return open_screen
        return None

    def open_screen(self, number):
        """Opens the screen of that number (or brings it forward when it is
        open already) and returns it. Ignores the typing switches."""
        open_screen = self.screen(number)
        if open_screen is not None:
            self.activate(open_screen)
            return open_screen
        new_screen = SCREEN_TYPES[number](self)
        self.screens.append(new_screen)
        if self.screen_toolbar is not None:
            self._screen_buttons[new_screen] = self.screen_toolbar.add(
                "Button", new_screen.screen_title, window_type=ScreenButton, screen=new_screen)
            self._layout_screen_buttons()
        self._keep_screen_toolbar_last()
        self.desktop.focus = new_screen.focus_target()
        return new_screen

    def _layout_screen_buttons(self):
        left, top, _, bottom = self.screen_toolbar.rect
        for button in self.screen_toolbar.children:
            button.rect = (left, top, left + SCREEN_BUTTON_WIDTH, bottom)
            left += SCREEN_BUTTON_WIDTH

    def close_screen(self, screen):
        if screen not in self.screens:
            return
        had_focus = _within(self.desktop.focus, screen)
        self.screens.remove(screen)
        button = self._screen_buttons.pop(screen, None)
        if button is not None:
            button.destroy()
            self._layout_screen_buttons()
        screen.destroy()
        if had_focus:
            self.desktop.focus = self.screens[-1].focus_target() if self.screens else self.main

    def activate(self, screen):
        """Makes the screen the active one: last in `screens`, above its
        sibling screens, with the keyboard focus."""
        self.screens.remove(screen)
        self.screens.append(screen)
        self.main.children.remove(screen)
        self.main.children.append(screen)
        self._keep_screen_toolbar_last()
        self.desktop.focus = screen.focus_target()

    def _keep_screen_toolbar_last(self):
        if self.screen_toolbar is not None:
            self.main.children.remove(self.screen_toolbar)
            self.main.children.append(self.screen_toolbar)

    def active_screen(self):
        for open_screen in self.screens:
            if _within(self.desktop.focus, open_screen):
                return open_screen
        return self.screens[-1] if self.screens else None

    def close_active_screen(self):
        active = self.active_screen()
        if active is not None:
            self.close_screen(active)

    def number_typed(self, number):
        """Four characters arrived in the menu toolbar's edit box."""
        self.typings[number] += 1
        if self.screen(number) is not None:
            self.open_screen(number)
            return
        if number not in SCREEN_TYPES:
            return
        required = self.required_typings.get(number, 1)
        if required is not None and self.typings[number] >= required:
            self.later(self.lag.screen_open, lambda: self.open_screen(number))

    # switches ------------------------------------------------------------
    def open_at_typing(self, number, typings):
        """The screen opens only once its number has been typed that many
        times (counted from the start of the HTS)."""
        self.required_typings[number] = typings

    def never_open(self, number):
        self.required_typings[number] = None

    def hide_screen_toolbar(self):
        """Hidden through the HTS settings: still there, with zero height."""
        left, top, right, _ = self.screen_toolbar.rect
        self.screen_toolbar.rect = (left, top, right, top)
        self._layout_screen_buttons()

    def remove_screen_toolbar(self):
        self.screen_toolbar.destroy()
        self.screen_toolbar = None
        self._screen_buttons.clear()

    def remove_menu_toolbar(self):
        self.menu_toolbar.destroy()
        self.menu_toolbar = self.menu_edit = None

    def refuse_focus(self, times=None):
        """The main window refuses the focus that many times, then accepts
        it; for ever when `times` is None."""
        self._refusals_left = times

    def fail_restore(self):
        """ShowWindow with SW_RESTORE on the main window fails from now on."""
        self.restore_fails = True

    def minimize(self):
        self.main.minimized = True

    def main_refuses_focus(self):
        if self._refusals_left == 0:
            return False
        if self._refusals_left is not None:
            self._refusals_left -= 1
        self.focus_refusals += 1
        return True

    # situations ----------------------------------------------------------
    def popup_blank(self, comes_back=False):
        """An untitled window with no controls."""
        return self._popup(lambda: open_popup(self, "AfxWnd110", window_type=Notice), comes_back)

    def popup_confirm(self, text="조회가 완료되었습니다.", comes_back=False):
        """An untitled message whose first control is its "확인" button,
        which has the focus; Enter on it or a click closes the message."""

        def build():
            notice = open_popup(self, DIALOG_CLASS, window_type=Notice)
            button = notice.add("Button", "확인", window_type=NoticeButton, rect=(860, 520, 940, 550))
            notice.add("Static", text, rect=(720, 430, 1080, 470))
            self.desktop.focus = button
            return notice

        return self._popup(build, comes_back)

    def popup_untitled(self, text="서버로부터 공지사항이 도착했습니다.", comes_back=False):
        """An untitled notice whose first control is its text."""

        def build():
            notice = open_popup(self, DIALOG_CLASS, window_type=Notice)
            notice.add("Static", text, rect=(720, 430, 1080, 470))
            notice.add("Button", "닫기", window_type=NoticeButton, rect=(860, 520, 940, 550))
            return notice

        return self._popup(build, comes_back)

    def popup_signal_manager(self, comes_back=False):
        def build():
            manager = open_popup(self, DIALOG_CLASS, "신호관리자", window_type=Notice, rect=(600, 300, 1200, 700))
            manager.add("SysListView32", rect=(610, 330, 1190, 640))
            manager.add("Button", "설정", rect=(1020, 650, 1100, 690))
            manager.add("Button", "닫기", window_type=NoticeButton, rect=(1110, 650, 1190, 690))
            return manager

        return self._popup(build, comes_back)

    def _popup(self, build, comes_back):
        """`comes_back`: True, or how many times closing the window opens
        another one like it in front."""
        window = build()
        if comes_back:
            again = True if comes_back is True else comes_back - 1
            window.reopen = lambda: self._popup(build, again)
        return window

    def reconnect_notice(self):
        """The notice that the connection was lost: its third control names
        the internet; its "확인" button asks for a reconnection and closes it."""
        notice = open_popup(self, DIALOG_CLASS, "알림", window_type=Notice)
        notice.add("Static", rect=(710, 420, 742, 452))
        notice.add("Static", "서버와의 접속이 끊어졌습니다.", rect=(750, 420, 1090, 440))
        notice.add("Static", "인터넷 연결 상태를 확인하신 후 다시 접속해 주십시오.", rect=(750, 445, 1090, 465))
        notice.add("Button", "확인", window_type=NoticeButton, action=self._reconnect, rect=(820, 520, 900, 550))
        notice.add("Button", "취소", window_type=NoticeButton, rect=(910, 520, 990, 550))
        return notice

    def _reconnect(self):
        self.reconnects += 1

    def compat_window(self):
        """The window that stands in front when the HTS runs in
        compatibility mode."""
        return open_popup(self, DIALOG_CLASS, "CompatWindow", window_type=Notice)

    def second_main_window(self):
        """A hidden second main window of the HTS process, behind every
        other window."""
        return self.desktop.open_window(MAIN_CLASS, MAIN_TITLE, process=self.process, front=False,
                                        visible=False, rect=MAIN_RECT)

    def vanish_after(self, window, seconds):
        """The HTS takes the window away by itself after `seconds` of
        virtual time."""
        self.desktop.clock.later(seconds, window.destroy)

    def quit(self):
        """The HTS closes: every window of its process goes. Schedule it
        with `desktop.clock.later(seconds, hts.quit)`."""
        self.running = False
        for window in self.process.windows():
            window.destroy()
        self.screens.clear()
        self._screen_buttons.clear()


def _within(window, ancestor):
    while window is not None:
        if window is ancestor:
            return True
        window = window.parent
    return False


class MainWindow(Window):
    def __init__(self, desktop, cls, title="", hts=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.hts = hts

    def on_key(self, key):
        if key == "ESCAPE":
            self.hts.close_active_screen()

    def on_focus(self):
        return not self.hts.main_refuses_focus()

    def on_show(self, command):
        if command == SW_RESTORE and self.hts.restore_fails:
            raise OSError("ShowWindow failed")
        super().on_show(command)

    def on_close(self):
        self.hts.quit()


class ScreenNumberEdit(Window):
    def __init__(self, desktop, cls, title="", hts=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.hts = hts

    def on_key(self, key):
        if len(key) != 1:
            super().on_key(key)
            return
        self.title += key
        if len(self.title) == 4:
            number, self.title = self.title, ""
            self.hts.number_typed(number)


class ScreenButton(Window):
    """A screen's button in the screen toolbar: a click brings the screen
    forward."""

    def __init__(self, desktop, cls, title="", screen=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.screen = screen

    def on_click(self):
        if self.screen.alive:
            self.screen.hts.activate(self.screen)


class Notice(Popup):
    """A pop-up of the session. `reopen`, when set, opens the next one as
    this one is closed (not when the HTS takes it away by itself)."""

    reopen = None

    def on_close(self):
        self.destroy()
        if self.reopen is not None:
            self.reopen()


class NoticeButton(PushButton):
    """A button that closes its notice, running `action` first."""

    def __init__(self, desktop, cls, title="", action=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.action = action

    def on_click(self):
        notice = self.top_level()
        if not notice.alive:
            return
        if self.action is not None:
            self.action()
        notice.on_close()
