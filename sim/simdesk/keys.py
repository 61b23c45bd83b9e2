"""The key syntax of the UI-automation layer's typing, and what the keys type.

`actions` reads a key text exactly as the layer does and gives its key
actions in order: `Key`s (a character sent as itself, a virtual key, or a
character sent by the key that carries it) and `Pause`s. The rules, those of
the real layer, odd corners included:

- "+", "^" and "%" hold Shift, Ctrl and Alt down for the next element only:
  a character, a braced code or a parenthesised group; blanks skipped in
  between do not release them. Inside "( )" they apply to the group's first
  element only, as the group shares its modifiers with what it contains and
  the first element releases them. A group ends at the first ")", reads
  blanks, tabs and line breaks as dropped whatever the switches say, and
  cannot nest.
- "~" is Enter, so is a line break when `with_newlines` is on; blanks and
  tabs are dropped unless `with_spaces` / `with_tabs`.
- "{NAME}" is a key from `CODES` (names in upper case only); "{c}" with one
  character c types c itself (so "{+}", "{(}", "{{}", "{}}", "{ }"); "{X n}"
  repeats X n times; "{PAUSE s}" waits s seconds; "{X down}" / "{X up}" press
  or release X alone, and every character after it in the same text is then
  sent by its key (so held modifiers act on it).
- A character under a modifier is sent by its key: the layer drops the shift
  that the character itself needs, so "^!" is Ctrl with the "1" key.

`Keyboard` turns the actions into keystroke tokens, the unit that
`Desktop.press` delivers, keeping the modifier keys it holds down:

- a character sent as itself is its token ("a", "영", "+", " ");
- a virtual key alone is its name ("ENTER", "ESCAPE", "DOWN", "SPACE", "F4");
- a key on the US layout struck without modifiers is the character it types
  unshifted ("a", "1", "=");
- a key struck while modifiers are held is "CTRL+", "ALT+", "SHIFT+" (in this
  order) and its name, a character key by its upper-case character
  ("CTRL+C", "SHIFT+A", "SHIFT+1", "ALT+F4").

`text_of(token)` gives the text that a token types into an edit box.
"""

import string

# The layer's key names and their virtual-key codes, as it knows them.
CODES = {
    "BACK": 8, "BACKSPACE": 8, "BKSP": 8, "BREAK": 3, "BS": 8, "CAP": 20, "CAPSLOCK": 20,
    "DEL": 46, "DELETE": 46, "DOWN": 40, "END": 35, "ENTER": 13, "ESC": 27,
    "HELP": 47, "HOME": 36, "INS": 45, "INSERT": 45, "LEFT": 37, "LWIN": 91, "NUMLOCK": 144,
    "PGDN": 34, "PGUP": 33, "PRTSC": 44, "RIGHT": 39, "RMENU": 165, "RWIN": 92, "SCROLLLOCK": 145,
    "SPACE": 32, "TAB": 9, "UP": 38, "ZOOM": 251,
    "VK_ACCEPT": 30, "VK_ADD": 107, "VK_APPS": 93, "VK_ATTN": 246, "VK_BACK": 8, "VK_CANCEL": 3,
    "VK_CAPITAL": 20, "VK_CLEAR": 12, "VK_CONTROL": 17, "VK_CONVERT": 28, "VK_CRSEL": 247,
    "VK_DECIMAL": 110, "VK_DELETE": 46, "VK_DIVIDE": 111, "VK_DOWN": 40, "VK_END": 35,
    "VK_EREOF": 249, "VK_ESCAPE": 27, "VK_EXECUTE": 43, "VK_EXSEL": 248, "VK_FINAL": 24,
    "VK_HANGEUL": 21, "VK_HANGUL": 21, "VK_HANJA": 25, "VK_HELP": 47, "VK_HOME": 36,
    "VK_INSERT": 45, "VK_JUNJA": 23, "VK_KANA": 21, "VK_KANJI": 25, "VK_LBUTTON": 1,
    "VK_LCONTROL": 162, "VK_LEFT": 37, "VK_LMENU": 164, "VK_LSHIFT": 160, "VK_LWIN": 91,
    "VK_MBUTTON": 4, "VK_MENU": 18, "VK_MODECHANGE": 31, "VK_MULTIPLY": 106, "VK_NEXT": 34,
    "VK_NONAME": 252, "VK_NONCONVERT": 29, "VK_NUMLOCK": 144, "VK_OEM_CLEAR": 254, "VK_PA1": 253,
    "VK_PAUSE": 19, "VK_PLAY": 250, "VK_PRINT": 42, "VK_PRIOR": 33, "VK_PROCESSKEY": 229,
    "VK_RBUTTON": 2, "VK_RCONTROL": 163, "VK_RETURN": 13, "VK_RIGHT": 39, "VK_RMENU": 165,
    "VK_RSHIFT": 161, "VK_RWIN": 92, "VK_SCROLL": 145, "VK_SELECT": 41, "VK_SEPARATOR": 108,
    "VK_SHIFT": 16, "VK_SNAPSHOT": 44, "VK_SPACE": 32, "VK_SUBTRACT": 109, "VK_TAB": 9, "VK_UP": 38,
}
CODES.update({"F%d" % n: 111 + n for n in range(1, 25)})
CODES.update({"VK_F%d" % n: 111 + n for n in range(1, 25)})
CODES.update({"VK_NUMPAD%d" % n: 96 + n for n in range(10)})

MODIFIERS = {"+": 16, "^": 17, "%": 18}  # Shift, Ctrl, Alt

# Token names of the virtual keys; the rest are named by their code name
# without "VK_".
_VK_NAMES = {
    3: "BREAK", 8: "BACKSPACE", 9: "TAB", 13: "ENTER", 16: "SHIFT", 17: "CTRL", 18: "ALT", 20: "CAPSLOCK",
    27: "ESCAPE", 32: "SPACE", 33: "PGUP", 34: "PGDN", 35: "END", 36: "HOME", 37: "LEFT", 38: "UP",
    21: "HANGUL", 25: "HANJA", 39: "RIGHT", 40: "DOWN", 44: "PRTSC", 45: "INSERT", 46: "DELETE", 47: "HELP", 91: "LWIN", 92: "RWIN",
    93: "APPS", 144: "NUMLOCK", 145: "SCROLLLOCK", 251: "ZOOM",
}
for _name, _vk in sorted(CODES.items()):
    _VK_NAMES.setdefault(_vk, _name[3:] if _name.startswith("VK_") else _name)

# Modifier names in token order, with the virtual keys that hold each.
_HELD_MODIFIERS = (("CTRL", {17, 162, 163}), ("ALT", {18, 164, 165}), ("SHIFT", {16, 160, 161}))
_MODIFIER_KEYS = set().union(*(keys for _, keys in _HELD_MODIFIERS))

# The US layout: each character key's unshifted character and what Shift
# makes of it; letters by their lower case. A character key's virtual key
# is the upper-case letter or digit, or one of the OEM codes.
_UNSHIFTED = string.ascii_lowercase + "1234567890-=[]\\;',./`"
_SHIFTED = string.ascii_uppercase + "!@#$%^&*()_+{}|:\"<>?~"
_SHIFT_OF = dict(zip(_UNSHIFTED, _SHIFTED))
_KEY_OF_CHAR = dict(zip(_UNSHIFTED, _UNSHIFTED))
_KEY_OF_CHAR.update(zip(_SHIFTED, _UNSHIFTED))
_KEY_OF_CHAR[" "] = " "
_OEM_VK = {"=": 0xbb, ",": 0xbc, "-": 0xbd, ".": 0xbe, ";": 0xba, "/": 0xbf, "`": 0xc0,
           "[": 0xdb, "\\": 0xdc, "]": 0xdd, "'": 0xde}
# virtual key of a character key -> its unshifted character
_CHAR_OF_VK = {ord(c.upper()): c for c in string.ascii_lowercase + string.digits}
_CHAR_OF_VK.update({vk: c for c, vk in _OEM_VK.items()})
# characters that the layer sends by virtual key when asked not to use packets
_ASCII_VK = {c: ord(c.upper()) for c in string.ascii_letters + string.digits}
_ASCII_VK.update(_OEM_VK, **{" ": 0x20})


class KeySequenceError(Exception):
    """A key text with a syntax error."""

    def __str__(self):
        return " ".join(self.args)


class Key:
    """One key action: `kind` "char" (a character sent as itself), "vk" (a
    virtual key, `key` its code) or "escaped" (a character sent by the key
    that carries it); pressed and released unless `down` or `up` is off."""

    def __init__(self, kind, key, down=True, up=True):
        self.kind = kind
        self.key = key
        self.down = down
        self.up = up

    def __repr__(self):
        state = "" if self.down and self.up else (" down" if self.down else " up")
        return "<%s %r%s>" % (self.kind, self.key, state)


class Pause:
    def __init__(self, seconds):
        self.seconds = seconds

    def __repr__(self):
        return "<pause %s>" % self.seconds


def actions(text, with_spaces=False, with_tabs=False, with_newlines=False, modifiers=None, vk_packet=True):
    """The key actions of `text`, in order. Raises KeySequenceError for
    unmatched brackets and bad counts, RuntimeError for unknown key names,
    before any key is sent."""
    if not isinstance(text, str):
        raise TypeError("object of type '%s' has no len()" % type(text).__name__)
    keys = []
    modifiers = [] if not modifiers else modifiers
    escape_next = False
    index = 0
    while index < len(text):
        char = text[index]
        index += 1
        if char in MODIFIERS:
            modifiers.append(MODIFIERS[char])
            keys.append(Key("vk", MODIFIERS[char], up=False))
            continue
        if char == "(":
            end = text.find(")", index)
            if end == -1:
                raise KeySequenceError("`)` not found")
            keys.extend(actions(text[index:end], modifiers=modifiers, vk_packet=vk_packet))
            index = end + 1
        elif char == "{":
            # the search starts one further on, so that "{}}" is the brace
            end = text.find("}", index + 1)
            if end == -1:
                raise KeySequenceError("`}` not found")
            code = text[index:end]
            index = end + 1
            event = None
            if " up" in code.lower() or " down" in code.lower():
                code, event = code.split(" ")
                escape_next = True
            coded = _code_actions(code, vk_packet)
            if event is not None:
                if coded[0].kind == "char":
                    coded[0] = Key("escaped", coded[0].key)
                if event.strip() == "up":
                    coded[0].down = False
                else:
                    coded[0].up = False
            keys.extend(coded)
        elif char == ")":
            raise KeySequenceError("`)` should be preceeded by `(`")
        elif char == "}":
            raise KeySequenceError("`}` should be preceeded by `{`")
        else:
            if (char == " " and not with_spaces or char == "\t" and not with_tabs
                    or char == "\n" and not with_newlines):
                continue
            if char in ("~", "\n"):
                keys.append(Key("vk", CODES["ENTER"]))
            elif modifiers or escape_next:
                keys.append(Key("escaped", char))
            elif not vk_packet and char in _ASCII_VK:
                keys.append(Key("vk", _ASCII_VK[char]))
            else:
                keys.append(Key("char", char))
        while modifiers:
            keys.append(Key("vk", modifiers.pop(), down=False))
    while modifiers:
        keys.append(Key("vk", modifiers.pop(), down=False))
    return keys


def _code_actions(code, vk_packet):
    """The actions of one braced code."""
    if code in CODES:
        return [Key("vk", CODES[code])]
    if len(code) == 1:
        if not vk_packet and code in _ASCII_VK:
            return [Key("vk", _ASCII_VK[code])]
        return [Key("char", code)]
    if " " in code:
        to_repeat, count = code.rsplit(None, 1)
        if to_repeat == "PAUSE":
            try:
                return [Pause(float(count))]
            except ValueError:
                raise KeySequenceError("invalid pause time %s" % count) from None
        try:
            count = int(count)
        except ValueError:
            raise KeySequenceError("invalid repetition count {}".format(count)) from None
        if to_repeat in CODES:
            return [Key("vk", CODES[to_repeat]) for _ in range(count)]
        return actions(to_repeat, vk_packet=vk_packet) * count
    raise RuntimeError("Unknown code: {}".format(code))


class Keyboard:
    """Strikes key actions, holding modifier keys in `held` (a set of
    virtual-key codes, the desktop's own when typing on it)."""

    def __init__(self, held=None):
        self.held = set() if held is None else held

    def strike(self, key):
        """The token of one key action, or None when it types nothing (a
        modifier pressed or released alone, a key released, a character
        that the layout has no key for)."""
        vk = key.key if key.kind == "vk" else None
        if vk is not None and not key.up:
            self.held.add(vk)
        elif vk is not None and not key.down:
            self.held.discard(vk)
        if not key.down or (vk in _MODIFIER_KEYS and not (key.down and key.up)):
            return None
        if key.kind == "char":
            return key.key
        if key.kind == "escaped":
            char = _KEY_OF_CHAR.get(key.key)
            return None if char is None else self._struck(char)
        if vk in _CHAR_OF_VK:
            return self._struck(_CHAR_OF_VK[vk])
        return self._struck(None, _VK_NAMES.get(vk, "VK %d" % vk))

    def _struck(self, char, name=None):
        held = [modifier for modifier, keys in _HELD_MODIFIERS if self.held & keys]
        if char is not None:
            if not held:
                return char
            name = "SPACE" if char == " " else char.upper()
        return "+".join(held + [name])


def parse(text, with_spaces=False, with_tabs=False, with_newlines=False, vk_packet=True):
    """The keystroke tokens that typing `text` produces, in order (pauses
    left out), as from a keyboard with no key held."""
    keyboard = Keyboard()
    tokens = (keyboard.strike(key) for key in actions(text, with_spaces, with_tabs, with_newlines,
                                                      vk_packet=vk_packet)
              if isinstance(key, Key))
    return [token for token in tokens if token is not None]


def text_of(token):
    """What a keystroke token types into an edit box: a character, or None
    for a key that types nothing there (Ctrl or Alt combinations, Enter,
    arrows, ...)."""
    if len(token) == 1:
        return token
    if token == "SPACE":
        return " "
    if token.startswith("SHIFT+") and len(token) == 7:
        return _SHIFT_OF.get(token[-1].lower(), token[-1])
    if token == "SHIFT+SPACE":
        return " "
    return None
