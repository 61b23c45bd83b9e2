"""The key syntax (simdesk.keys) and typing through pywinauto, as the real
layer reads its key texts."""

import functools
import re

import pytest

from simdesk import keys
from pywinauto.keyboard import KeySequenceError, send_keys
import win32api


def typed(tokens):
    """The text that the tokens type into an edit box."""
    return "".join(keys.text_of(token) or "" for token in tokens)


@pytest.mark.parametrize("text, options, expected", [
    # the layer's own examples
    ("^a^c", {}, ["CTRL+A", "CTRL+C"]),
    ("+{INS}", {}, ["SHIFT+INSERT"]),
    ("%{F4}", {}, ["ALT+F4"]),
    ("{ENTER 2}~", {}, ["ENTER"] * 3),
    ("{^}a{^}c{%}", {}, ["^", "a", "^", "c", "%"]),
    ("{{}ENTER{}}", {}, ["{", "E", "N", "T", "E", "R", "}"]),
    # names, as the layer spells them
    ("{ESC}{VK_ESCAPE}{VK_RETURN}", {}, ["ESCAPE", "ESCAPE", "ENTER"]),
    ("{UP}{DOWN}{VK_DOWN}{END}{HOME}{TAB}", {}, ["UP", "DOWN", "DOWN", "END", "HOME", "TAB"]),
    ("{BACKSPACE}{BS}{BKSP}{DEL}{INSERT}{PGDN}{VK_NEXT}", {}, ["BACKSPACE"] * 3 + ["DELETE", "INSERT", "PGDN", "PGDN"]),
    ("{F1}{VK_F24}{SPACE}{VK_NUMPAD7}{VK_HANGUL}", {}, ["F1", "F24", "SPACE", "NUMPAD7", "HANGUL"]),
    ("{Z}{0}2102", {}, ["Z", "0", "2", "1", "0", "2"]),
    ("{+}{^}{%}{~}{(}{)}{{}{}}{ }", {}, ["+", "^", "%", "~", "(", ")", "{", "}", " "]),
    ("{DOWN 3}{a 2}{ab 2}", {}, ["DOWN"] * 3 + ["a", "a", "a", "b", "a", "b"]),
    ("{DOWN 0}", {}, []),
    # a modifier holds for the next element only, blanks skipped between
    ("+a b", {}, ["SHIFT+A", "b"]),
    ("+ a", {}, ["SHIFT+A"]),
    ("+^a", {}, ["CTRL+SHIFT+A"]),
    ("+!^~", {}, ["SHIFT+1", "CTRL+ENTER"]),
    # a group hands its modifiers to its first element only, drops blanks
    # whatever the switches say, and ends at the first ")"
    ("+(abc)d", {}, ["SHIFT+A", "b", "c", "d"]),
    ("(a b)", {"with_spaces": True}, ["a", "b"]),
    ("(ab)", {}, ["a", "b"]),
    # a key pressed or released alone makes every later character go by its key
    ("{VK_SHIFT down}ab{VK_SHIFT up}c", {}, ["SHIFT+A", "SHIFT+B", "c"]),
    ("{h down}{e down}{h up}{e up}llo", {}, ["h", "e", "l", "l", "o"]),
    ("{VK_CONTROL down}!{VK_CONTROL up}", {}, ["CTRL+1"]),
    ("{a UP}", {}, ["a"]),  # only "up" in lower case releases
    # blanks, tabs and line breaks
    ("a b\tc\nd", {}, ["a", "b", "c", "d"]),
    ("a b", {"with_spaces": True}, ["a", " ", "b"]),
    ("a\tb", {"with_tabs": True}, ["a", "\t", "b"]),
    ("a\nb\r", {"with_newlines": True}, ["a", "ENTER", "b", "\r"]),
    # packets or virtual keys for plain characters
    ("Ab= ", {"vk_packet": False, "with_spaces": True}, ["a", "b", "=", "SPACE"]),
    ("+{a}", {}, ["a"]),
    ("영웅", {}, ["영", "웅"]),
    ("+영", {}, []),  # no key carries it
    ("", {}, []),
])
def test_parse(text, options, expected):
    assert keys.parse(text, **options) == expected


@pytest.mark.parametrize("text, error, message", [
    ("{ENTR}", RuntimeError, "Unknown code: ENTR"),
    ("{enter}", RuntimeError, "Unknown code: enter"),
    ("{ESCAPE}", RuntimeError, "Unknown code: ESCAPE"),
    ("{}", KeySequenceError, "`}` not found"),
    ("{ENTER", KeySequenceError, "`}` not found"),
    ("(ab", KeySequenceError, "`)` not found"),
    ("((a)b)", KeySequenceError, "`)` not found"),
    ("ab)", KeySequenceError, "`)` should be preceeded by `(`"),
    ("a}", KeySequenceError, "`}` should be preceeded by `{`"),
    ("{TAB x}", KeySequenceError, "invalid repetition count x"),
    ("{PAUSE soon}", KeySequenceError, "invalid pause time soon"),
    ("{a b down}", ValueError, "too many values to unpack"),
])
def test_malformed_key_texts_raise_before_any_key(desktop, text, error, message):
    target = desktop.open_window("Edit", "")
    desktop.set_focus(target)
    with pytest.raises(error, match=re.escape(message)):
        send_keys("a" + text)
    assert desktop.journal.of("key") == []


def test_modifiers_left_over_are_released_at_the_end():
    assert keys.parse("a+") == ["a"]
    assert [(k.kind, k.key, k.down, k.up) for k in keys.actions("^")] == [
        ("vk", 17, True, False), ("vk", 17, False, True)]


def test_send_keys_types_into_the_focused_control(desktop):
    top = desktop.open_window("Main", "main")
    first, second = top.add("Edit"), top.add("Edit")
    pressed = []
    second.on_key = pressed.append
    desktop.set_focus(second)
    send_keys("{VK_ESCAPE}a b", with_spaces=True)
    assert pressed == ["ESCAPE", "a", " ", "b"]
    assert desktop.journal.of("key")[0] == (second.handle, "ESCAPE")


def test_keys_without_focus_go_nowhere(desktop):
    send_keys("{ESC}")
    assert desktop.journal.of("key") == [(None, "ESCAPE")]


def test_a_key_held_down_stays_down_across_calls(desktop):
    send_keys("{VK_SHIFT down}")
    assert win32api.GetAsyncKeyState(16) < 0
    send_keys("^c")
    send_keys("{VK_SHIFT up}^c")
    assert [key for _, key in desktop.journal.of("key")] == ["CTRL+SHIFT+C", "CTRL+C"]
    assert win32api.GetAsyncKeyState(16) == 0


def typing_box(desktop):
    """An edit box holding the keyboard focus in the front window; what it
    receives is written down with the virtual time of its arrival."""
    box = desktop.open_window("Main", "main", process=desktop.process("app.exe")).add("Edit")
    desktop.set_focus(box)
    arrivals = []
    box.on_key = lambda key: arrivals.append((key, round(desktop.clock.now, 6)))
    return box, arrivals


def type_keys_into(box):
    """The box's wrapper's type_keys, the box already focused."""
    from pywinauto import application

    app = application.Application().connect(handle=box.top_level().handle)
    wrapper = app.window(found_index=0).child_window(class_name="Edit").wrapper_object()
    return lambda text, **options: wrapper.type_keys(text, set_foreground=False, **options)


@pytest.mark.parametrize("type_text, arrivals, end", [
    # send_keys waits 0.05 s after every action of the text
    (lambda box: lambda: send_keys("ab"), [("a", 0), ("b", 0.05)], 0.1),
    (lambda box: lambda: send_keys("ab", pause=0.2), [("a", 0), ("b", 0.2)], 0.4),
    # a modifier held and let go are actions of their own
    (lambda box: lambda: send_keys("+ab"), [("SHIFT+A", 0.05), ("b", 0.15)], 0.2),
    (lambda box: lambda: send_keys("{ENTER 2}"), [("ENTER", 0), ("ENTER", 0.05)], 0.1),
    (lambda box: lambda: send_keys("a{PAUSE 1.5}b"), [("a", 0), ("b", 1.6)], 1.65),
    # type_keys waits Timings.after_sendkeys_key_wait, 0.01 s, unless told
    (lambda box: functools.partial(type_keys_into(box), "ab"), [("a", 0), ("b", 0.01)], 0.02),
    (lambda box: functools.partial(type_keys_into(box), "+a{PAUSE 1}b", pause=0.1),
     [("SHIFT+A", 0.1), ("b", 1.4)], 1.5),
], ids=["send_keys", "its pause", "modifier", "repeated", "PAUSE", "type_keys", "type_keys pause"])
def test_typing_pauses_after_every_key_action_in_virtual_time(desktop, type_text, arrivals, end):
    box, received = typing_box(desktop)
    typing = type_text(box)
    start = desktop.clock.now
    typing()
    assert [(key, round(at - start, 6)) for key, at in received] == arrivals
    assert desktop.clock.now - start == pytest.approx(end)
    assert desktop.clock.sleeps == []  # the layer's waits, not the program's own


@pytest.mark.parametrize("text, arrives", [
    ("abc", "abc"),
    ("a+b", "aB"),         # Shift on the next key
    ("a b", "ab"),         # blanks dropped
    ("p%w^d", "p"),        # Alt and Ctrl combinations type nothing into the box
    ("x~y", "xy"),         # Enter
    ("+1+=", "!+"),
    ("{+}{ }{%}", "+ %"),
])
def test_what_unescaped_texts_type_into_a_box(text, arrives):
    assert typed(keys.parse(text)) == arrives
