"""Stand-in for pywinauto.controls.common_controls: tab strips."""

import simdesk

from .. import findbestmatch
from ..remote_memory_block import RemoteMemoryBlock
from ..timings import Timings, pause
from .hwndwrapper import HwndWrapper


class TabControlWrapper(HwndWrapper):
    """A simulated TabControl: `tabs` are the tab texts, `selected` the index.
    Reading a tab's text takes a block of memory in the control's process,
    as the real layer does."""

    friendlyclassname = "TabControl"

    def tab_count(self):
        return len(self._window.tabs) if self._alive() else 0

    def get_selected_tab(self):
        return self._window.selected if self._alive() else 0

    def get_tab_text(self, tab_index):
        if tab_index >= self.tab_count():
            raise IndexError("Only {0} tabs available you asked for tab {1} (zero based)".format(
                self.tab_count(), tab_index))
        with RemoteMemoryBlock(self):
            return self._window.tabs[tab_index]

    def texts(self):
        return [self.window_text()] + [self.get_tab_text(index) for index in range(self.tab_count())]

    def select(self, tab):
        """Selects a tab by its index or by the tab text that best matches
        `tab` (the layer's own fuzzy match, over the window text and the tab
        texts); a hidden or disabled strip refuses."""
        self.verify_actionable()
        if isinstance(tab, str):
            texts = self.texts()
            tab = texts.index(findbestmatch.find_best_match(tab, texts, texts)) - 1
        if tab >= self.tab_count():
            raise IndexError("Only {0} tabs available you asked for tab {1} (zero based)".format(
                self.tab_count(), tab))
        simdesk.current().journal.append(("select", self.handle, tab))
        self._window.on_select(tab)
        pause(Timings.after_tabselect_wait)
        return self
