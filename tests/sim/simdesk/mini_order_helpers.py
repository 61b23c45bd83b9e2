"""Helpers for the tests of the mini-order window (screen 2102), which drive
it through the desktop model as the automation layer does."""


TITLE = "[2102] 해외주식 미니주문"
TAB_TEXTS = ("매수", "매도", "정정/취소")

# The form fields of each order tab by the names that the automation layer
# gives them while that tab is selected.
SIDE_FIELDS = {
    "buy": {"account": "edit2", "symbol": "edit4", "order_type": "edit5", "quantity": "edit7", "price": "edit6",
            "order_button": "Button17"},
    "sell": {"account": "edit2", "symbol": "edit5", "order_type": "edit6", "quantity": "edit8", "price": "edit7",
             "order_button": "Button17"},
}
SIDE_TABS = {"buy": "매수", "sell": "매도"}


def control(window, name):
    """The control that a name such as "edit4" or "AfxWnd11018" gives: the
    class name followed by the position (from 1) among the window's shown
    descendants of that class, depth first, without regard to case."""
    counts, names = {}, {}
    for shown in (w for w in window.descendants() if w.is_shown()):
        counts[shown.cls] = counts.get(shown.cls, 0) + 1
        names.setdefault((shown.cls + str(counts[shown.cls])).lower(), shown)
    return names[name.lower()]


def titled(window, title):
    """The first shown descendant with exactly that title."""
    return next(w for w in window.descendants() if w.is_shown() and w.title == title)


def shown_texts(window):
    """The texts of the window's shown descendants, depth first: what the
    automation layer's children() lists."""
    return [w.title for w in window.descendants() if w.is_shown()]


def front(hts):
    """The HTS front window: the process's first shown top-level window."""
    return next(w for w in hts.process.windows() if w.is_shown())


def top(hts, title):
    """The process's first shown top-level window with that title, or None."""
    return next((w for w in hts.process.windows() if w.is_shown() and w.title == title), None)


def select(mini, text):
    mini.tab.on_select(TAB_TEXTS.index(text))


def type_into(desktop, window, *keys):
    desktop.set_focus(window)
    for key in keys:
        desktop.press(key)


def press(desktop, window, title):
    """Focus, then click, the first shown control titled `title` in the window."""
    button = titled(window, title)
    desktop.set_focus(button)
    button.on_click()


def enter_order(desktop, mini, side, code, order_type, qty, price):
    """Fills in a side's form by its names, as the order routine does: the
    symbol and Enter, the order type set, clicked and chosen with Down, Up
    and Enter, then the quantity and the price."""
    select(mini, SIDE_TABS[side])
    fields = {role: control(mini, name) for role, name in SIDE_FIELDS[side].items()}
    fields["symbol"].on_set_text(code)
    type_into(desktop, fields["symbol"], "ENTER")
    fields["order_type"].on_set_text(order_type)
    fields["order_type"].on_click()
    type_into(desktop, fields["order_type"], "DOWN", "UP", "ENTER")
    fields["quantity"].on_set_text(str(qty))
    fields["price"].on_set_text(str(price))
    return fields
