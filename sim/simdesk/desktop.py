"""A simulated Windows desktop.

It holds what the Windows layers show a program: processes, top-level windows
in z-order (index 0 is the front), child controls in order, the foreground
window and the keyboard focus, the key and mouse-button state, the cursor, the
clipboard, and a virtual clock. Applications (the simulated HTS and others) are
built from `Window` subclasses that react to input by overriding the `on_*`
methods. Everything the driven program sends is written to `journal`, so tests
can assert on it.
"""

import heapq
import itertools
from collections import deque


class Clock:
    """Virtual time. `sleep` advances it; reactions scheduled with `later`
    run when their time comes, in order."""

    def __init__(self):
        self.now = 0.0
        self.sleeps = []  # every pause the driven program asked for, in seconds
        self._events = []
        self._order = itertools.count()

    def later(self, delay, action):
        heapq.heappush(self._events, (self.now + delay, next(self._order), action))

    def next_event(self):
        """When the next scheduled reaction is due, or None."""
        return self._events[0][0] if self._events else None

    def advance(self, seconds):
        until = self.now + seconds
        while self._events and self._events[0][0] <= until:
            when, _, action = heapq.heappop(self._events)
            self.now = max(self.now, when)
            action()
        self.now = until

    def sleep(self, seconds):
        self.sleeps.append(seconds)
        self.advance(seconds)


class ThreadQueue:
    """The message queue of an application's one user-interface thread.

    As on Windows, keyboard and mouse input that reaches the thread and the
    messages posted to it wait in its queue; sent messages do not (the
    sender's call hands them over at once). `busy()` says how long the thread
    is busy with its own work, in virtual seconds: whatever arrives is taken
    off the queue that long later, posted messages after the desktop's
    `post_lag` on top. The thread takes what is ready in the order Windows
    retrieves it: posted messages before input, each kind in the order it
    arrived, and never an input before a message posted ahead of it. A
    keyboard key goes to the control that has the keyboard focus when the
    key is taken off the queue (type-ahead), a click to the window that lay
    under the cursor when it was made. Input arriving at an idle thread with
    nothing queued is handled inside the call that made it."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.busy = lambda: 0.0
        self._posted = deque()  # (ready at, action), in arrival order
        self._input = deque()

    def post(self, action):
        clock = self.desktop.clock
        ready = clock.now + self.desktop.post_lag + self.busy()
        if self._posted:
            ready = max(ready, self._posted[-1][0])
        self._enqueue(self._posted, ready, action)

    def input(self, action):
        clock = self.desktop.clock
        ready = clock.now + self.busy()
        for queued in (self._posted, self._input):
            if queued:
                ready = max(ready, queued[-1][0])
        if ready <= clock.now and not self._posted and not self._input:
            action()
            return
        self._enqueue(self._input, ready, action)

    def _enqueue(self, queued, ready, action):
        queued.append((ready, action))
        clock = self.desktop.clock
        clock.later(ready - clock.now, self._take)

    def _take(self):
        now = self.desktop.clock.now
        while True:
            if self._posted and self._posted[0][0] <= now:
                _, action = self._posted.popleft()
            elif self._input and self._input[0][0] <= now:
                _, action = self._input.popleft()
            else:
                return
            action()


class Journal(list):
    """Entries are tuples whose first element names the kind of input:
    ("key", handle, key), ("click", handle), ("click_input", handle),
    ("set_text", handle, text), ("check", handle, state), ("post", handle, msg,
    wparam, lparam), ("mouse", flags, x, y), ("cursor", x, y),
    ("outline", handle, thickness, colour), ("close", handle),
    ("focus", handle), ("show", handle, command), ("select", handle, index)
    (a tab selected), ("send", handle, msg, wparam, lparam) (a sent message),
    ("keybd", vk, flags) (an injected key event), ("dropped", handle, key) (a
    key that Windows kept from a window above the host's rights)."""

    def of(self, kind):
        return [entry[1:] for entry in self if entry[0] == kind]


class Clipboard:
    """The clipboard with its open state and switches for failing calls."""

    def __init__(self):
        self.data = {}  # format -> value
        self.is_open = False
        self.fail_open = False
        self.fail_close = False
        self.fail_empty = False
        self.fail_read = set()  # formats whose reads fail; None is the call without a format
        self.fail_write = set()  # likewise for writes


class Window:
    """A top-level window or a child control. Its text is its title."""

    def __init__(self, desktop, cls, title="", parent=None, process=None, rect=(0, 0, 200, 30),
                 control_id=0, visible=True, enabled=True, check_state=0, owner=None):
        self.desktop = desktop
        self.handle = desktop._new_handle(self)
        self.cls = cls
        self.title = title
        self.parent = parent
        self.process = process if process is not None else (parent.process if parent else None)
        self.rect = rect  # left, top, right, bottom in screen pixels
        self.control_id = control_id
        self.visible = visible
        self.enabled = enabled
        self.check_state = check_state
        self.minimized = False
        self.owner = owner  # a top-level window that this one stays in front of
        self.password = False  # an edit box with the password style
        self.last_focus = None  # a top-level window: its control that has or gets the focus
        self.alive = True
        self.children = []
        if parent is not None:
            parent.children.append(self)

    def __repr__(self):
        return "<%s %r %r #%d>" % (type(self).__name__, self.cls, self.title, self.handle)

    # structure ------------------------------------------------------------
    def add(self, cls, title="", window_type=None, **options):
        """A new child control of this window."""
        window_type = window_type or Window
        return window_type(self.desktop, cls, title, parent=self, **options)

    def descendants(self):
        """All controls below this window, depth first, in order."""
        for child in self.children:
            yield child
            yield from child.descendants()

    def top_level(self):
        window = self
        while window.parent is not None:
            window = window.parent
        return window

    def is_shown(self):
        """Visible itself and through every parent."""
        window = self
        while window is not None:
            if not window.visible:
                return False
            window = window.parent
        return True

    def destroy(self):
        if not self.alive:
            return
        for child in list(self.children):
            child.destroy()
        self.alive = False
        if self.parent is not None:
            if self in self.parent.children:
                self.parent.children.remove(self)
        elif self in self.desktop.windows:
            self.desktop.windows.remove(self)
        self.on_destroyed()

    # behaviour that applications override ----------------------------------
    def on_key(self, key):
        """A key typed while this control has the keyboard focus. Unhandled
        keys go to the parent."""
        if self.parent is not None:
            self.parent.on_key(key)

    def on_set_text(self, text):
        self.title = text

    def on_click(self):
        pass

    def on_click_input(self):
        self.on_click()

    def on_right_click(self, x, y):
        pass

    def refuse_click_input(self):
        """Raise to make a mouse click on the control fail where it is
        made."""

    def on_message(self, msg, wparam, lparam):
        pass

    def on_check(self, state):
        self.check_state = state

    def on_close(self):
        self.destroy()

    def on_focus(self):
        """Return False to refuse the focus."""
        return True

    def takes_focus_on_click(self):
        """Whether a left button pressed on the control gives it the
        keyboard focus, as edit boxes, buttons and most controls do; static
        texts do not."""
        return self.cls != "Static"

    def on_show(self, command):
        """ShowWindow on this window; raise to make it fail."""
        if command in (SW_MINIMIZE, SW_SHOWMINIMIZED):
            self.minimized = True
            if self.desktop.active is self:
                self.desktop.active = None  # a minimised window hands the activation on
        elif command in (SW_RESTORE, SW_SHOWNORMAL, SW_SHOW):
            self.minimized = False
            self.visible = True
        elif command == SW_HIDE:
            self.visible = False

    def on_destroyed(self):
        pass


class TabControl(Window):
    """A tab strip ("SysTabControl32"): `tabs` are the tab texts, `selected`
    the index of the selected tab. Applications override `on_select`."""

    def __init__(self, desktop, cls="SysTabControl32", title="", tabs=(), **options):
        super().__init__(desktop, cls, title, **options)
        self.tabs = list(tabs)
        self.selected = 0

    def on_select(self, index):
        self.selected = index


class Process:
    def __init__(self, desktop, name):
        self.desktop = desktop
        self.pid = next(desktop._pids)
        self.name = name
        self.thread = ThreadQueue(desktop)

    def windows(self):
        """The process's top-level windows in z-order, front first."""
        return [w for w in self.desktop.windows if w.process is self]


class Desktop:
    def __init__(self):
        self._handles = itertools.count(0x10010, 0x10)
        self._pids = itertools.count(1000, 4)
        self._by_handle = {}
        self.processes = []
        self.windows = []  # top-level windows, front first
        self.active = None  # the top-level window activated last
        self.held = set()  # virtual-key codes of keys and mouse buttons held down
        self.cursor = (0, 0)
        self.clipboard = Clipboard()
        self.journal = Journal()
        self.clock = Clock()
        self.post_lag = POST_LAG
        self.key_watchers = []  # callables told of each typed key before it is queued
        self._ownerless_thread = ThreadQueue(self)  # the thread of windows made without a process

    def _new_handle(self, window):
        handle = next(self._handles)
        self._by_handle[handle] = window
        return handle

    # lookup ----------------------------------------------------------------
    def window(self, handle):
        """The live window of a handle, or None."""
        window = self._by_handle.get(handle)
        return window if window is not None and window.alive else None

    def thread_of(self, window):
        process = window.top_level().process
        return process.thread if process is not None else self._ownerless_thread

    def process(self, name):
        process = Process(self, name)
        self.processes.append(process)
        return process

    def foreground(self):
        """The active window: the one activated last while it is shown,
        else the front one that is shown. Windows it owns may stand in
        front of it."""
        if self.active is not None and self.active.alive and self.active.is_shown():
            return self.active
        return next((window for window in self.windows if window.is_shown() and not window.minimized), None)

    @property
    def focus(self):
        """The control with the keyboard focus: the one that the active
        window keeps, while it is alive and still inside; None when no control
        has it (keys typed then go nowhere)."""
        front = self.foreground()
        focused = front.last_focus if front is not None else None
        if focused is None or not focused.alive or focused.top_level() is not front:
            return None
        return focused

    @focus.setter
    def focus(self, window):
        """An application moves the focus inside one of its windows; it is
        the keyboard focus while that window is the active one."""
        if window is None:
            front = self.foreground()
            if front is not None:
                front.last_focus = None
        else:
            window.top_level().last_focus = window

    def window_at(self, x, y):
        """The deepest shown control under a screen point, front window first."""
        for top in self.windows:
            if not top.is_shown() or top.minimized or not _inside(top.rect, x, y):
                continue
            found = top
            for control in top.descendants():
                if control.is_shown() and _inside(control.rect, x, y):
                    found = control
            return found
        return None

    # windows ----------------------------------------------------------------
    def open_window(self, cls, title="", process=None, window_type=None, front=True, **options):
        """A new top-level window, in front unless `front` is False."""
        window_type = window_type or Window
        window = window_type(self, cls, title, process=process, **options)
        if front:
            self.windows.insert(0, window)
            self.active = window  # a window opened in front is activated and takes the focus
            window.last_focus = window
        else:
            self.windows.append(window)
        return window

    def bring_to_front(self, window):
        """Moves the window's top-level window to the front; the windows it
        owns come along and stay in front of it, as Windows keeps owned
        dialogs above their owner."""
        top = window.top_level()
        if top not in self.windows:
            return
        group = self._owned_stack(top)
        for member in group:
            self.windows.remove(member)
        self.windows[0:0] = group

    def _owned_stack(self, owner):
        """The owner and every window it owns, directly or not, front first."""
        stack = []
        for window in [w for w in self.windows if w.owner is owner]:
            stack.extend(self._owned_stack(window))
        return stack + [owner]

    # input ------------------------------------------------------------------
    def set_focus(self, window):
        """What a user's click does: brings the window's top-level window to
        the front and gives the window the keyboard focus. Raises
        RuntimeError when refused."""
        self.journal.append(("focus", window.handle))
        if not window.alive or not window.on_focus():
            raise RuntimeError("The window refused the focus")
        window.top_level().minimized = False
        self.activate(window.top_level())
        self.focus = window

    def set_foreground(self, window):
        """SetForegroundWindow: activates the window's top-level window,
        whose focus goes back to the control it kept (to the window itself
        when that one is gone).
        Raises RuntimeError when the window refuses the activation."""
        top = window.top_level()
        if not window.alive or not top.on_focus():
            raise RuntimeError("The window refused the focus")
        self.activate(top)

    def activate(self, top):
        self.bring_to_front(top)
        self.active = top
        kept = top.last_focus
        if kept is None or not kept.alive or kept.top_level() is not top:
            top.last_focus = top

    def focus_by_click(self, window):
        """A left button pressed on a control gives it the focus inside its
        window, if it takes the focus on a click."""
        if window.alive and window.takes_focus_on_click() and window.on_focus():
            self.focus = window

    def press(self, key):
        """One key typed through the keyboard: it joins the queue of the
        thread of the active window and goes to the control focused when
        that thread takes it; a key that finds no control of the thread
        focused then is lost. The watchers see the key first."""
        for watch in list(self.key_watchers):
            watch(key)
        focused = self.focus
        self.journal.append(("key", focused.handle if focused is not None else None, key))
        front = self.foreground()
        if front is None:
            return
        thread = self.thread_of(front)

        def take():
            target = self.focus
            if target is not None and self.thread_of(target) is thread:
                target.on_key(key)

        thread.input(take)

    def click_at(self, x, y, right=False):
        """A mouse click at a screen point: it joins the queue of the thread
        of the window lying there, which takes it in turn. A left click
        activates the window and gives the control the focus first. A
        window whose `refuse_click_input` raises makes the click fail
        here."""
        target = self.window_at(x, y)
        if target is None:
            return
        target.refuse_click_input()

        def take():
            if not target.alive:
                return
            if right:
                target.on_right_click(x, y)
                return
            if self.foreground() is not target.top_level():
                self.activate(target.top_level())
            self.focus_by_click(target)
            target.on_click_input()

        self.thread_of(target).input(take)

    def show_window(self, handle, command):
        self.journal.append(("show", handle, command))
        window = self.window(handle)
        if window is None:
            raise OSError("Invalid window handle")
        window.on_show(command)

    def post_message(self, handle, msg, wparam, lparam):
        """Queues the message in the queue of the target's thread, which
        handles it never inside the call, at the earliest `post_lag` seconds
        of virtual time later, in the order posted (see ThreadQueue). A window
        gone by then drops it. Raises OSError for a handle that is no live
        window."""
        self.journal.append(("post", handle, msg, wparam, lparam))
        window = self.window(handle)
        if window is None:
            raise OSError("Invalid window handle")
        self.queue(window, lambda: self.deliver(window, msg, wparam, lparam))

    def queue(self, window, action):
        """Runs `action` as a message posted to the window: when the
        window's thread takes it off its queue, if the window is still alive
        then."""
        self.thread_of(window).post(lambda: window.alive and action())

    def send_message(self, handle, msg, wparam, lparam):
        """Returns once the target has handled the message, with its result."""
        self.journal.append(("send", handle, msg, wparam, lparam))
        window = self.window(handle)
        if window is None:
            raise OSError("Invalid window handle")
        return self.deliver(window, msg, wparam, lparam)

    @staticmethod
    def deliver(window, msg, wparam, lparam):
        """Messages that every window handles the same way reach their `on_*`
        method; the others go to `on_message`."""
        if msg == WM_SETTEXT:
            window.on_set_text(lparam)
            return 1
        if msg == WM_CLOSE:
            window.on_close()
            return 0
        if msg == BM_CLICK:
            window.on_click()
            return 0
        if msg == BM_SETCHECK:
            window.on_check(wparam)
            return 0
        result = window.on_message(msg, wparam, lparam)
        return 0 if result is None else result

    def move_cursor(self, x, y):
        self.journal.append(("cursor", x, y))
        self.cursor = (x, y)

    def mouse(self, flags, x=0, y=0):
        """A mouse event at the cursor. A right button released after being
        pressed is a right click on the control under the cursor."""
        self.journal.append(("mouse", flags, x, y))
        if flags & RIGHTDOWN:
            self.held.add(VK_RBUTTON)
        if flags & LEFTDOWN:
            self.held.add(VK_LBUTTON)
        if flags & LEFTUP:
            self.held.discard(VK_LBUTTON)
        if flags & RIGHTUP:
            was_down = VK_RBUTTON in self.held
            self.held.discard(VK_RBUTTON)
            if was_down:
                self.click_at(*self.cursor, right=True)


def _inside(rect, x, y):
    left, top, right, bottom = rect
    return left <= x < right and top <= y < bottom


# How long a posted message waits in the target's queue, in seconds of virtual
# time: the target's process is busy with its own work for a moment.
POST_LAG = 0.005

# Messages that every window handles alike, as Windows numbers them.
WM_SETTEXT, WM_CLOSE, BM_SETCHECK, BM_CLICK = 0x000C, 0x0010, 0x00F1, 0x00F5

# ShowWindow commands, as Windows numbers them.
SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOW, SW_MINIMIZE, SW_RESTORE = 0, 1, 2, 5, 6, 9

# Mouse event flags and the virtual keys of the mouse buttons, as Windows numbers them.
LEFTDOWN, LEFTUP, RIGHTDOWN, RIGHTUP = 0x0002, 0x0004, 0x0008, 0x0010
VK_LBUTTON, VK_RBUTTON = 0x01, 0x02
