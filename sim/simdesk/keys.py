"""The key syntax of the UI-automation layer's typing, turned into key tokens.

`parse` turns a key text such as "{VK_ESCAPE}", "2102", "^c" or "+(ab)~"
into the list of tokens that `Desktop.press` delivers, one per key stroke:

- a named key is its canonical upper-case name without a "VK_" prefix:
  "ENTER", "ESCAPE", "UP", "DOWN", "LEFT", "RIGHT", "HOME", "END", "TAB",
  "BACKSPACE", "DELETE", "INSERT", "PGUP", "PGDN", "SPACE", "F1" to "F24", ...
- any other character, plain or braced, is itself ("q", "Q", "0", "+", "영");
  a blank is "SPACE", a tab "TAB" and a line break "ENTER";
- a key typed with modifiers is "CTRL+", "ALT+", "SHIFT+" (always in this
  order) followed by the key, a letter in upper case: "CTRL+C", "SHIFT+TAB".

The syntax: "{NAME}" or "{NAME n}" (n repeats), "{c}" for a character that
the syntax reserves ("{+}", "{(}", "{{}", "{}}"), "~" for Enter, the
modifiers "+" (Shift), "^" (Ctrl) and "%" (Alt) for the next key or the next
parenthesised group. Blanks, tabs and line breaks are dropped unless the
matching `with_*` switch is on. Malformed texts and unknown names raise
ValueError before any token is produced.
"""

_MODIFIERS = {"+": "SHIFT", "^": "CTRL", "%": "ALT"}
_MODIFIER_ORDER = ("CTRL", "ALT", "SHIFT")

# canonical name -> the other names that the syntax accepts for it
_ALIASES = {
    "ENTER": ("VK_RETURN",),
    "ESCAPE": ("ESC", "VK_ESCAPE"),
    "UP": ("VK_UP",),
    "DOWN": ("VK_DOWN",),
    "LEFT": ("VK_LEFT",),
    "RIGHT": ("VK_RIGHT",),
    "HOME": ("VK_HOME",),
    "END": ("VK_END",),
    "TAB": ("VK_TAB",),
    "BACKSPACE": ("BACK", "BS", "BKSP", "VK_BACK"),
    "DELETE": ("DEL", "VK_DELETE"),
    "INSERT": ("INS", "VK_INSERT"),
    "PGUP": ("VK_PRIOR",),
    "PGDN": ("VK_NEXT",),
    "SPACE": ("VK_SPACE",),
    "CAPSLOCK": ("CAP", "VK_CAPITAL"),
    "NUMLOCK": ("VK_NUMLOCK",),
    "SCROLLLOCK": ("VK_SCROLL",),
    "PRTSC": ("VK_SNAPSHOT",),
    "BREAK": ("VK_CANCEL",),
    "HELP": ("VK_HELP",),
    "LWIN": ("VK_LWIN",),
    "RWIN": ("VK_RWIN",),
    "APPS": ("VK_APPS",),
    "SHIFT": ("VK_SHIFT",),
    "CTRL": ("VK_CONTROL",),
    "ALT": ("VK_MENU",),
    "ADD": ("VK_ADD",),
    "SUBTRACT": ("VK_SUBTRACT",),
    "MULTIPLY": ("VK_MULTIPLY",),
    "DIVIDE": ("VK_DIVIDE",),
    "DECIMAL": ("VK_DECIMAL",),
}
_ALIASES.update({"F%d" % n: ("VK_F%d" % n,) for n in range(1, 25)})
_ALIASES.update({"NUMPAD%d" % n: ("VK_NUMPAD%d" % n,) for n in range(10)})

_KEY_NAMES = {name: canonical for canonical, others in _ALIASES.items() for name in (canonical,) + others}


def parse(text, with_spaces=False, with_tabs=False, with_newlines=False):
    """The key tokens that typing `text` produces, in order."""
    if not isinstance(text, str):
        raise TypeError("keys must be text, not %s" % type(text).__name__)
    parser = _Parser(text, with_spaces, with_tabs, with_newlines)
    return [_token(modifiers, key) for modifiers, key in parser.sequence(in_group=False)]


def _token(modifiers, key):
    if not modifiers:
        return key
    base = key.upper() if len(key) == 1 else key
    return "+".join([name for name in _MODIFIER_ORDER if name in modifiers] + [base])


class _Parser:
    """Reads the key text left to right; keys are (modifiers, key) pairs
    until they are formatted as tokens."""

    def __init__(self, text, with_spaces, with_tabs, with_newlines):
        self.text = text
        self.pos = 0
        self.with_spaces = with_spaces
        self.with_tabs = with_tabs
        self.with_newlines = with_newlines

    def fail(self, why):
        raise ValueError("%s in key text %r" % (why, self.text))

    def sequence(self, in_group):
        keys = []
        while self.pos < len(self.text):
            if self.text[self.pos] == ")":
                if not in_group:
                    self.fail("Unmatched ')'")
                self.pos += 1
                return keys
            keys.extend(self.element())
        if in_group:
            self.fail("Unmatched '('")
        return keys

    def element(self):
        modifiers = set()
        while self.pos < len(self.text) and self.text[self.pos] in _MODIFIERS:
            modifiers.add(_MODIFIERS[self.text[self.pos]])
            self.pos += 1
        if self.pos >= len(self.text) or self.text[self.pos] == ")":
            self.fail("A modifier without a key")
        char = self.text[self.pos]
        if char == "(":
            self.pos += 1
            keys = self.sequence(in_group=True)
        elif char == "{":
            keys = [(frozenset(), key) for key in self.braced()]
        else:
            self.pos += 1
            keys = [(frozenset(), key) for key in self.plain(char)]
        return [(modifiers | inner, key) for inner, key in keys]

    def braced(self):
        # "{}}" and "{{}" are the braces themselves, so the closing brace is
        # looked for from the second character on.
        end = self.text.find("}", self.pos + 2)
        if end < 0:
            self.fail("Unmatched '{'")
        content = self.text[self.pos + 1:end]
        self.pos = end + 1
        name, count = content, 1
        if len(content) > 1 and " " in content:
            name, repeat = content.rsplit(" ", 1)
            if not repeat.isdigit():
                self.fail("Unsupported key action %r" % repeat)
            count = int(repeat)
        if len(name) == 1:
            key = "SPACE" if name == " " else name
        elif name.upper() in _KEY_NAMES:
            key = _KEY_NAMES[name.upper()]
        else:
            self.fail("Unknown key name {%s}" % name)
        return [key] * count

    def plain(self, char):
        if char == "~":
            return ["ENTER"]
        if char == " ":
            return ["SPACE"] if self.with_spaces else []
        if char == "\t":
            return ["TAB"] if self.with_tabs else []
        if char in "\r\n":
            if char == "\r" and self.text.startswith("\n", self.pos):
                self.pos += 1  # CR LF is one line break
            return ["ENTER"] if self.with_newlines else []
        return [char]
