"""A stand-in for the host application object that make_table receives."""

from types import SimpleNamespace


class HostApp:
    """The host application as make_table reaches it: the tier-1 price field
    of screen "CLASS_SCREEN_2" and `orv_save`, which records what the field
    held when it was called."""

    def __init__(self, events=None):
        self.events = [] if events is None else events
        self.field = SimpleNamespace(text="10.0")
        self._screen = SimpleNamespace(ids=SimpleNamespace(orvane_unit_price=self.field))
        self.root = SimpleNamespace(ids=SimpleNamespace(sm=SimpleNamespace(get_screen=self._get_screen)))

    def _get_screen(self, name):
        self.events.append(("get_screen", name))
        return self._screen

    def orv_save(self):
        self.events.append(("orv_save", self.field.text))
