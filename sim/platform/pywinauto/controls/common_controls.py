"""Stand-in for pywinauto.controls.common_controls: tab strips."""

import simdesk

from .hwndwrapper import HwndWrapper


class TabControlWrapper(HwndWrapper):
    """A simulated TabControl: `tabs` are the tab texts, `selected` the index."""

    def tab_count(self):
        return len(self._live().tabs)

    def get_selected_tab(self):
        return self._live().selected

    def get_tab_text(self, index):
        return self._live().tabs[index]

    def select(self, tab):
        """Selects a tab by its text or its index; an unknown text raises
        ValueError, an index out of range IndexError."""
        window = self._live()
        index = window.tabs.index(tab) if isinstance(tab, str) else tab
        if not 0 <= index < len(window.tabs):
            raise IndexError("tab index %r out of range" % (index,))
        simdesk.current().journal.append(("select", self.handle, index))
        window.on_select(index)
        return self
