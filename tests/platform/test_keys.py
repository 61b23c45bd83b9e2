"""The key syntax (simdesk.keys) and typing through pywinauto."""

import pytest

from simdesk import keys
from pywinauto.keyboard import send_keys


@pytest.mark.parametrize("text, options, expected", [
    ("{ENTER}{VK_RETURN}~", {}, ["ENTER", "ENTER", "ENTER"]),
    ("{ESC}{ESCAPE}{VK_ESCAPE}{esc}", {}, ["ESCAPE"] * 4),
    ("{UP}{DOWN}{LEFT}{RIGHT}{END}{HOME}{TAB}", {}, ["UP", "DOWN", "LEFT", "RIGHT", "END", "HOME", "TAB"]),
    ("{BACKSPACE}{BS}{BKSP}{DEL}{DELETE}{INSERT}", {}, ["BACKSPACE"] * 3 + ["DELETE"] * 2 + ["INSERT"]),
    ("{F1}{F12}{VK_F9}{PGUP}{PGDN}{VK_NEXT}", {}, ["F1", "F12", "F9", "PGUP", "PGDN", "PGDN"]),
    ("2102", {}, ["2", "1", "0", "2"]),
    ("Qq{0}{Z}{z}", {}, ["Q", "q", "0", "Z", "z"]),
    ("{+}{^}{%}{~}{(}{)}{{}{}}", {}, ["+", "^", "%", "~", "(", ")", "{", "}"]),
    ("{DOWN 3}{a 2}", {}, ["DOWN"] * 3 + ["a", "a"]),
    ("^c%f+x+{TAB}", {}, ["CTRL+C", "ALT+F", "SHIFT+X", "SHIFT+TAB"]),
    ("+^a^+b", {}, ["CTRL+SHIFT+A", "CTRL+SHIFT+B"]),
    ("+(ab)c", {}, ["SHIFT+A", "SHIFT+B", "c"]),
    ("^(a+b)", {}, ["CTRL+A", "CTRL+SHIFT+B"]),
    ("(ab)", {}, ["a", "b"]),
    ("a b\tc\nd", {}, ["a", "b", "c", "d"]),
    ("a b", {"with_spaces": True}, ["a", "SPACE", "b"]),
    ("{SPACE}{VK_SPACE}{ }", {}, ["SPACE"] * 3),
    ("a\tb", {"with_tabs": True}, ["a", "TAB", "b"]),
    ("a\r\nb\nc", {"with_newlines": True}, ["a", "ENTER", "b", "ENTER", "c"]),
    ("영웅", {}, ["영", "웅"]),
    ("", {}, []),
])
def test_parse(text, options, expected):
    assert keys.parse(text, **options) == expected


@pytest.mark.parametrize("text", ["{ENTR}", "{VK_NOPE}", "{ENTER", "{}", "(ab", "ab)", "+", "a^", "+)", "{TAB x}"])
def test_malformed_key_texts_raise_before_any_key(desktop, text):
    target = desktop.open_window("Edit", "")
    desktop.set_focus(target)
    with pytest.raises(ValueError):
        send_keys("a" + text)
    assert desktop.journal.of("key") == []


def test_send_keys_types_into_the_focused_control(desktop):
    top = desktop.open_window("Main", "main")
    first, second = top.add("Edit"), top.add("Edit")
    typed = []
    second.on_key = typed.append
    desktop.set_focus(second)
    send_keys("{VK_ESCAPE}a b", with_spaces=True)
    assert typed == ["ESCAPE", "a", "SPACE", "b"]
    assert desktop.journal.of("key")[0] == (second.handle, "ESCAPE")


def test_keys_without_focus_go_nowhere(desktop):
    send_keys("{ESC}")
    assert desktop.journal.of("key") == [(None, "ESCAPE")]
