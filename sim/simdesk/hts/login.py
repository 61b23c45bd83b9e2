"""The HTS as its executable starts it: the login window and the certificate
window.

`HTSLogin(desktop, exe_path)` puts the HTS executable on the desktop's
shell: opening `exe_path` (a file on disk that the test creates) starts the
HTS process, whose login window "영웅문Global Login" (class "#32770") opens
`start_delay` seconds later (never when None).

The login window: the user-id and password boxes of the id login, the
certificate-login button (control ID 1041) and the connect button (control
ID 1042). A click on 1042 after a click on 1041 opens the certificate window
`certificate_delay` seconds later (never when None); 1042 alone tries the id
login with empty boxes, which does nothing here.

The certificate window (a title that holds "인증서 선택" among other words,
since only that part of it is known; owned by the login window, so in front
of it): the certificate list ("SysListView32") with its column header
("SysHeader32"), the password box (the window's only "Edit"), the confirm
button "인증서 선택(확인)" and "취소". It opens with the first
certificate selected and the keyboard focus in the password box. A click on
the header gives the list the keyboard focus (as a mouse press on a list
does); Down and Up typed into the list move the selection, stopping at the
ends. The password box keeps what the keys type into it; Enter typed in
the window presses the confirm button, its default button. The confirm button
records the selected certificate and the password in `submissions` and
closes both windows. The HTS then logs in: when `session` is given (a
callable taking the HTS process and returning the running HTS, e.g.
`lambda process: HTS(desktop, process=process)`), its main window comes up
`session_delay` seconds after the confirm, in the same process, and the HTS
it returned is kept as `hts`. When `password` is given, only that password
logs in; any other submission brings no main window.

Switches: `start_delay`, `certificate_delay`, `session_delay`, `missing`
(any of "header", "password", "confirm": that control is not there),
`certificate_in_front` (the certificate window opens together with the
login window, as left over from an earlier attempt) and `intruder_at_key`:
a window of another program (a notice with a text box that has the focus,
kept as `intruder`) comes to the front just before the k-th key typed into
the password box reaches it, so that this key and every later one go to the
notice's box; with 0 it comes as soon as the certificate window has opened.
"""

from .. import keys, shell
from ..desktop import Window
from .core import DIALOG_CLASS, PushButton

LOGIN_TITLE = "영웅문Global Login"
CERTIFICATE_TITLE = "[영웅문Global] 인증서 선택"
CONFIRM_TITLE = "인증서 선택(확인)"
PROCESS_NAME = "nfrunlite.exe"
INTRUDER_TITLE = "새 메시지 알림"
CERTIFICATE_LOGIN_ID, CONNECT_ID = 1041, 1042

DEFAULT_CERTIFICATES = ("홍길동()0004123456789012345 은행(개인)", "홍길동()0001987654321098765 증권(개인)",
                        "HONG GILDONG 범용(개인)", "홍길동 용도제한(증권)")


class HTSLogin:
    """The HTS executable and what it shows until the certificate is
    submitted. Records: `starts` (how often the executable was opened),
    `clicks` (control IDs clicked in the login window, in order) and
    `submissions` ((certificate, password) per confirm)."""

    def __init__(self, desktop, exe_path, certificates=DEFAULT_CERTIFICATES, start_delay=3.0,
                 certificate_delay=1.5, missing=(), certificate_in_front=False, session=None, session_delay=2.0,
                 password=None, intruder_at_key=None):
        self.desktop = desktop
        self.certificates = list(certificates)
        self.start_delay = start_delay
        self.certificate_delay = certificate_delay
        self.missing = set(missing)
        self.certificate_in_front = certificate_in_front
        self.session = session
        self.session_delay = session_delay
        self.password = password
        self.intruder_at_key = intruder_at_key
        self.intruder = None
        self.hts = None
        self.process = None
        self.login_window = None
        self.certificate_window = None
        self.starts = 0
        self.clicks = []
        self.submissions = []
        shell.install_program(desktop, exe_path, self.start)

    def start(self):
        """The executable opened: the login window comes after the delay."""
        self.starts += 1
        if self.start_delay is not None:
            self.desktop.clock.later(self.start_delay, self.open_login_window)

    def open_login_window(self):
        """The login window, in front with the focus in the user-id box;
        with the certificate window in front of it when that switch is on."""
        self.process = self.process or self.desktop.process(PROCESS_NAME)
        self.login_window = self.desktop.open_window(DIALOG_CLASS, LOGIN_TITLE, process=self.process,
                                                     window_type=LoginWindow, login=self, rect=(660, 300, 1260, 700))
        # the opened window holds the focus itself until the dialog puts it
        # into its first box
        self.desktop.focus = self.login_window.user_id
        if self.certificate_in_front:
            self.open_certificate_window()
        return self.login_window

    def open_certificate_window(self):
        self.certificate_window = self.desktop.open_window(
            DIALOG_CLASS, CERTIFICATE_TITLE, process=self.process, window_type=CertificateWindow, login=self,
            owner=self.login_window, rect=(600, 220, 1320, 780))
        window = self.certificate_window
        self.desktop.focus = window.password_box or window.list
        if self.intruder_at_key == 0:
            self.open_intruder()
        elif self.intruder_at_key is not None:
            self.desktop.key_watchers.append(self._password_key_watcher(window, self.intruder_at_key))
        return window

    def _password_key_watcher(self, window, k):
        typed = 0

        def watch(key):
            nonlocal typed
            if window.password_box is None or self.desktop.focus is not window.password_box:
                return
            typed += 1
            if typed == k:
                self.desktop.key_watchers.remove(watch)
                self.open_intruder()

        return watch

    def open_intruder(self):
        """A notice of another program comes to the front, its text box
        taking the keyboard focus."""
        process = self.desktop.process("notifier.exe")
        self.intruder = self.desktop.open_window(DIALOG_CLASS, INTRUDER_TITLE, process=process,
                                                 rect=(1500, 800, 1900, 1000))
        self.intruder.box = self.intruder.add("Edit", window_type=TextBox, rect=(1520, 900, 1880, 930))
        self.desktop.focus = self.intruder.box
        return self.intruder

    def submit(self, certificate, password):
        self.submissions.append((certificate, password))
        for window in (self.certificate_window, self.login_window):
            if window is not None:
                window.destroy()
        if self.session is not None and self.password in (None, password):
            self.desktop.clock.later(self.session_delay, self.start_session)

    def start_session(self):
        """The login went through: the HTS main session comes up."""
        self.hts = self.session(self.process)


class LoginWindow(Window):
    def __init__(self, desktop, cls, title="", login=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.login = login
        self.certificate_mode = False
        left, top = self.rect[:2]
        self.user_id = self.add("Edit", control_id=1001, rect=(left + 120, top + 80, left + 400, top + 110))
        self.add("Edit", control_id=1002, rect=(left + 120, top + 120, left + 400, top + 150))
        self.add("Button", "인증서 로그인", window_type=LoginButton, control_id=CERTIFICATE_LOGIN_ID,
                 rect=(left + 20, top + 20, left + 200, top + 60))
        self.add("Button", "접속", window_type=LoginButton, control_id=CONNECT_ID,
                 rect=(left + 420, top + 80, left + 560, top + 150))


class LoginButton(PushButton):
    def on_click(self):
        window = self.parent
        login = window.login
        login.clicks.append(self.control_id)
        if self.control_id == CERTIFICATE_LOGIN_ID:
            window.certificate_mode = True
        elif window.certificate_mode and login.certificate_delay is not None:
            login.desktop.clock.later(login.certificate_delay, login.open_certificate_window)


class CertificateWindow(Window):
    def __init__(self, desktop, cls, title="", login=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.login = login
        left, top = self.rect[:2]
        self.list = self.add("SysListView32", window_type=CertificateList, certificates=login.certificates,
                             rect=(left + 20, top + 60, left + 700, top + 300))
        if "header" not in login.missing:
            self.list.add("SysHeader32", window_type=ListHeader, rect=(left + 20, top + 60, left + 700, top + 84))
        # not `password`: that is the desktop's password-style flag of a window
        self.password_box = None
        if "password" not in login.missing:
            self.password_box = self.add("Edit", window_type=PasswordBox,
                                         rect=(left + 260, top + 330, left + 560, top + 360))
        if "confirm" not in login.missing:
            self.add("Button", CONFIRM_TITLE, window_type=ConfirmButton, rect=(left + 200, top + 480, left + 360, top + 520))
        self.add("Button", "취소", window_type=PushButton, rect=(left + 380, top + 480, left + 520, top + 520))

    def on_key(self, key):
        """Enter anywhere in the window presses its default button, the
        confirm button."""
        if key == "ENTER":
            confirm = [c for c in self.children if c.title == CONFIRM_TITLE]
            if confirm:
                confirm[0].on_click()

    @property
    def selected_certificate(self):
        return self.list.certificates[self.list.selected]


class CertificateList(Window):
    def __init__(self, desktop, cls, title="", certificates=(), **options):
        super().__init__(desktop, cls, title, **options)
        self.certificates = list(certificates)
        self.selected = 0

    def on_key(self, key):
        if key == "DOWN":
            self.selected = min(self.selected + 1, len(self.certificates) - 1)
        elif key == "UP":
            self.selected = max(self.selected - 1, 0)
        else:
            super().on_key(key)


class ListHeader(Window):
    def on_click(self):
        self.desktop.focus = self.parent


class TextBox(Window):
    """Keeps what is typed into it in `text`."""

    def __init__(self, desktop, cls, title="", **options):
        super().__init__(desktop, cls, title, **options)
        self.text = ""

    def on_key(self, key):
        if key == "BACKSPACE":
            self.text = self.text[:-1]
            return
        typed = keys.text_of(key)
        if typed is not None:
            self.text += typed
        else:
            super().on_key(key)

    def on_set_text(self, text):
        self.text = text


class PasswordBox(TextBox):
    """Its text is not shown as its title, and it has the password style, so
    another process reads it empty."""

    def __init__(self, desktop, cls, title="", **options):
        super().__init__(desktop, cls, title, **options)
        self.password = True


class ConfirmButton(PushButton):
    def on_click(self):
        window = self.top_level()
        box = window.password_box
        window.login.submit(window.selected_certificate, box.text if box is not None else "")
