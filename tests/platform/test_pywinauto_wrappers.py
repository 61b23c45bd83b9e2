"""Wrappers: reading, acting, tab strips, and windows that have vanished."""

import pytest

import simdesk
from pywinauto import application
from pywinauto.findwindows import ElementNotFoundError


@pytest.fixture
def dialog(desktop):
    """A dialog with a static text, a nested edit, a hidden button and a
    check box, in front of a main window of the same process."""
    process = desktop.process("hts.exe")
    desktop.open_window("Main", "메인", process=process)
    dialog = desktop.open_window("#32770", "해외주식 매수 주문확인", process=process, rect=(100, 100, 500, 300))
    dialog.add("Static", "종목")
    group = dialog.add("Frame", "group")
    group.add("Edit", "10", rect=(120, 140, 220, 160))
    dialog.add("Button", "숨김", visible=False)
    dialog.add("Button", "자동(현재가)", check_state=1)
    return dialog


@pytest.fixture
def front(dialog):
    return application.Application().connect(handle=dialog.handle).window(found_index=0)


def test_children_are_all_descendants_depth_first(front):
    texts = [child.window_text() for child in front.children()]
    assert texts == ["종목", "group", "10", "숨김", "자동(현재가)"]  # hidden ones too
    assert front.children()[-4].window_text() == "group"
    assert front.control_count() == 5
    assert [child.is_visible() for child in front.children()] == [True, True, True, False, True]


def test_reading_a_control(front):
    edit = front.Edit.wrapper_object()
    assert (edit.window_text(), edit.class_name(), edit.texts()) == ("10", "Edit", ["10"])
    rect = edit.rectangle()
    assert (rect.left, rect.top, rect.right, rect.bottom) == (120, 140, 220, 160)
    assert (rect.width(), rect.height(), tuple(rect.mid_point())) == (100, 20, (170, 150))
    assert repr(edit) == str(edit) == "<EditWrapper - '10', Edit, %d>" % edit.handle


def test_set_text_click_and_click_input(desktop, front):
    edit = front.Edit
    edit.set_text("25")
    assert edit.window_text() == "25"
    clicks = []
    desktop.window(edit.handle).on_click = lambda: clicks.append("click")
    edit.click()
    assert desktop.cursor == (0, 0)  # a click by message does not move the cursor
    edit.click_input()
    assert desktop.cursor == (170, 150)
    assert clicks == ["click", "click"]  # a real click reaches on_click through on_click_input
    h = edit.handle
    assert [entry for entry in desktop.journal if entry[0] != "cursor"] == [
        ("set_text", h, "25"), ("click", h), ("click_input", h)]


def test_check_boxes(desktop, front):
    box = front.window(found_index=0, title="자동(현재가)")
    box.uncheck()
    assert box.get_check_state() == 0
    box.check()
    assert box.get_check_state() == 1
    assert desktop.journal.of("check") == [(box.handle, 0), (box.handle, 1)]


def test_focus_and_typing(desktop, dialog, front):
    desktop.open_window("Other", "앞", process=desktop.process("other.exe"))
    front.Edit.type_keys("{END}5~")
    assert desktop.foreground() is dialog  # focusing brought the dialog to the front
    edit = front.Edit.handle
    assert desktop.journal.of("focus") == [(edit,)]
    assert desktop.journal.of("key") == [(edit, "END"), (edit, "5"), (edit, "ENTER")]


def test_refused_focus_raises(dialog, front):
    dialog.on_focus = lambda: False
    with pytest.raises(RuntimeError):
        front.set_focus()
    with pytest.raises(RuntimeError):
        front.set_keyboard_focus()


def test_close_and_outline(desktop, dialog, front):
    front.draw_outline(thickness=3, colour="blue")
    front.draw_outline()
    assert desktop.journal.of("outline") == [(dialog.handle, 3, "blue"), (dialog.handle, 2, "green")]
    front.close()
    assert not dialog.alive
    assert front.window_text() == "메인"


@pytest.fixture
def tabs(desktop):
    main = desktop.open_window("Main", "메인", process=desktop.process("hts.exe"))
    strip = main.add("SysTabControl32", window_type=simdesk.TabControl, tabs=["매수", "매도", "정정/취소"])
    return strip, application.Application().connect(handle=main.handle).window(found_index=0).TabControl


def test_tab_selection_by_text_or_index(desktop, tabs):
    strip, lookup = tabs
    lookup.select("정정/취소")
    assert lookup.get_selected_tab() == 2 and lookup.get_tab_text(lookup.get_selected_tab()) == "정정/취소"
    lookup.select(1)
    assert strip.selected == 1 and lookup.tab_count() == 3
    assert desktop.journal.of("select") == [(strip.handle, 2), (strip.handle, 1)]


def test_tab_selection_that_the_strip_ignores_shows_in_the_selected_tab(tabs):
    strip, lookup = tabs
    strip.on_select = lambda index: None
    lookup.select("매도")
    assert lookup.get_selected_tab() == 0


@pytest.mark.parametrize("tab, error", [("매수 ", ValueError), (3, IndexError), (-1, IndexError)])
def test_unknown_tabs_raise(tabs, tab, error):
    with pytest.raises(error):
        tabs[1].select(tab)


@pytest.mark.parametrize("call", [
    lambda w: w.window_text(),
    lambda w: w.children(),
    lambda w: w.rectangle(),
    lambda w: w.set_focus(),
    lambda w: w.type_keys("a"),
    lambda w: w.set_text("x"),
    lambda w: w.click(),
    lambda w: w.click_input(),
    lambda w: w.close(),
    lambda w: w.draw_outline(),
])
def test_a_vanished_window_raises_element_not_found(desktop, dialog, front, call):
    edit = front.Edit.wrapper_object()
    dialog.destroy()
    with pytest.raises(ElementNotFoundError):
        call(edit)
    assert desktop.journal == []


def test_a_wrapper_does_not_follow_a_new_desktop(dialog, front):
    edit = front.Edit.wrapper_object()
    simdesk.new_desktop()
    with pytest.raises(ElementNotFoundError):
        edit.window_text()
