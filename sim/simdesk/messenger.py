"""The simulated KakaoTalk desktop messenger.

Its main window ("EVA_Window_Dblclk" titled "카카오톡") holds the child chain
132 -> 1150 -> 100: the first is disabled while the messenger is locked, the
last is the friend search box. Enter in the search box opens the chat window of
the name typed there ("#32770" titled with the name, its message box the child
1006), when a chat of that name exists; Enter in a chat window sends the text of
its message box. While logged out the messenger shows its login window
("EVA_Window" titled "카카오톡") and keeps its main window hidden.

Switches, set on the `Messenger` object:
- `open_delay`: seconds from the search Enter to the chat window showing; None
  for a chat window that never opens.
- `lock_on_search`: the messenger locks itself as it handles the search Enter.
- `without_message_box`: names whose chat windows come without the child 1006.
`log_out()`, `lock()` and `quit()` change the state; `open_foreign_dialog`
puts another program's dialog with a chat's title on the desktop.
"""

from .desktop import Window

TITLE = "카카오톡"
MAIN_CLASS = "EVA_Window_Dblclk"
LOGIN_CLASS = "EVA_Window"
CHAT_CLASS = "#32770"
LOCK_PROBE_ID, SEARCH_CONTAINER_ID, SEARCH_BOX_ID, MESSAGE_BOX_ID = 132, 1150, 100, 1006

WM_KEYDOWN = 0x0100
VK_RETURN = 0x0D

# The messenger takes a while to open a chat window. (A posted key waits in
# its queue as the desktop queues every posted message.)
OPEN_DELAY = 0.05


def is_enter_down(msg, wparam):
    return msg == WM_KEYDOWN and wparam == VK_RETURN


class SearchBox(Window):
    """The friend search box; `texts` are the texts set into it, in order."""

    def __init__(self, desktop, cls, title="", messenger=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.messenger = messenger
        self.texts = []

    def on_set_text(self, text):
        super().on_set_text(text)
        self.texts.append(text)

    def on_message(self, msg, wparam, lparam):
        if is_enter_down(msg, wparam):
            self.messenger.search(self.title)


class ChatWindow(Window):
    """One chat; Enter sends the message box's text and empties the box."""

    def __init__(self, desktop, cls, title="", messenger=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.messenger = messenger
        self.message_box = None

    def on_message(self, msg, wparam, lparam):
        if is_enter_down(msg, wparam):
            self.send()

    def send(self):
        if self.message_box is None:
            return
        text = self.message_box.title
        if text:
            self.messenger.sent.append((self.title, text))
        self.message_box.title = ""


class Messenger:
    """A logged-in, unlocked messenger with the chats named in `chats`.

    `sent` holds every message sent, as (chat name, text), in order."""

    def __init__(self, desktop, chats=()):
        self.desktop = desktop
        self.process = desktop.process("KakaoTalk.exe")
        self.chats = set(chats)
        self.sent = []
        self.open_delay = OPEN_DELAY
        self.lock_on_search = False
        self.without_message_box = set()
        self.main = desktop.open_window(MAIN_CLASS, TITLE, process=self.process, rect=(0, 0, 400, 700))
        self.lock_probe = self.main.add("EVA_ChildWindow", control_id=LOCK_PROBE_ID)
        container = self.lock_probe.add("EVA_ChildWindow", control_id=SEARCH_CONTAINER_ID)
        self.search_box = container.add("Edit", window_type=SearchBox, messenger=self, control_id=SEARCH_BOX_ID)
        self.login_window = None

    # state ------------------------------------------------------------------
    def log_out(self):
        self.main.visible = False
        self.login_window = self.desktop.open_window(LOGIN_CLASS, TITLE, process=self.process)

    def lock(self):
        self.lock_probe.enabled = False

    def is_locked(self):
        return not self.lock_probe.enabled

    def quit(self):
        for window in self.process.windows():
            window.destroy()

    # chats ------------------------------------------------------------------
    def chat_window(self, name):
        """The open chat window of that name, shown or hidden, or None."""
        for window in self.process.windows():
            if isinstance(window, ChatWindow) and window.title == name:
                return window
        return None

    def open_chat(self, name):
        """Opens the chat window of `name` in front (or shows the open one)."""
        window = self.chat_window(name)
        if window is None:
            window = self.desktop.open_window(CHAT_CLASS, name, process=self.process, window_type=ChatWindow,
                                              messenger=self, rect=(420, 0, 800, 600))
            if name not in self.without_message_box:
                window.message_box = window.add("RICHEDIT50W", control_id=MESSAGE_BOX_ID)
        window.visible = True
        self.desktop.bring_to_front(window)
        return window

    def search(self, name):
        """Enter in the search box: the chat of `name` opens after the delay."""
        if self.lock_on_search:
            self.lock()
        if self.is_locked() or name not in self.chats or self.open_delay is None:
            return
        self.desktop.clock.later(self.open_delay, lambda: self.open_chat(name))


def open_foreign_dialog(desktop, title, front=True):
    """A dialog of another program titled like a chat, with a child 1006 of
    its own; returns the dialog."""
    dialog = desktop.open_window(CHAT_CLASS, title, process=desktop.process("other.exe"), front=front)
    dialog.add("Edit", control_id=MESSAGE_BOX_ID)
    return dialog
