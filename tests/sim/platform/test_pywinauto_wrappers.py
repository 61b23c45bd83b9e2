"""Wrappers, as the real layer behaves on Windows: reading, refusing hidden
or disabled controls, posted clicks, check boxes, activation and keyboard
focus, real mouse clicks, close(), tab strips, and vanished windows."""

import pytest

import simdesk
import win32api
from pywinauto import application
from pywinauto.base_wrapper import ElementNotEnabled, ElementNotVisible
from pywinauto.timings import Timings, TimeoutError


@pytest.fixture
def dialog(desktop):
    """A dialog with a static text, a nested edit, a hidden button, a check
    box and a password box, in front of a main window of the same process."""
    process = desktop.process("hts.exe")
    desktop.open_window("Main", "메인", process=process)
    dialog = desktop.open_window("#32770", "해외주식 매수 주문확인", process=process, rect=(100, 100, 500, 300))
    dialog.add("Static", "종목", rect=(100, 100, 150, 120))
    group = dialog.add("Frame", "group", rect=(110, 130, 490, 200))
    group.add("Edit", "10", rect=(120, 140, 220, 160))
    dialog.add("Button", "숨김", visible=False)
    dialog.add("Button", "자동(현재가)", check_state=1, rect=(300, 250, 400, 270))
    secret = dialog.add("Edit", "비밀1234", rect=(120, 170, 220, 190))
    secret.password = True
    return dialog


@pytest.fixture
def front(dialog):
    return application.Application().connect(handle=dialog.handle).window(found_index=0)


def test_children_are_all_descendants_depth_first(front):
    texts = [child.window_text() for child in front.children()]
    assert texts == ["종목", "group", "10", "숨김", "자동(현재가)", ""]  # hidden ones too
    assert front.control_count() == 6
    assert [child.is_visible() for child in front.children()] == [True, True, True, False, True, True]


def test_reading_a_control(front):
    edit = front.Edit.wrapper_object()
    assert (edit.window_text(), edit.class_name(), edit.texts()) == ("10", "Edit", ["10"])
    rect = edit.rectangle()
    assert (rect.left, rect.top, rect.right, rect.bottom) == (120, 140, 220, 160)
    assert (rect.width(), rect.height(), tuple(rect.mid_point())) == (100, 20, (170, 150))
    assert repr(edit) == "<win32_controls.EditWrapper - '10', Edit, %d>" % hash(edit.handle)
    assert str(edit) == "win32_controls.EditWrapper - '10', Edit"


def test_a_password_box_of_another_process_reads_empty(front):
    secret = front.Edit2.wrapper_object()
    assert secret.window_text() == "" and secret.texts() == [""]
    assert "비밀" not in repr(secret) and "비밀" not in repr(front.children())
    assert secret.has_style(0x20)  # ES_PASSWORD


def test_a_click_is_posted_and_handled_within_the_layers_pause(desktop, front):
    edit = front.Edit
    clicks = []
    window = desktop.window(edit.handle)
    window.on_click = lambda: clicks.append(desktop.clock.now)
    edit.click()
    assert desktop.cursor == (0, 0)  # a click by message does not move the cursor
    assert len(clicks) == 1 and 0 < clicks[0] < desktop.clock.now
    assert desktop.focus is window  # pressing the button on it gave the box the focus
    desktop.post_lag = 1.0  # a busy HTS: the click is handled after the call
    edit.click()
    assert len(clicks) == 1
    desktop.clock.advance(1.0)
    assert len(clicks) == 2


@pytest.mark.parametrize("hide", [True, False], ids=["hidden", "disabled"])
@pytest.mark.parametrize("action", [
    lambda w: w.click(),
    lambda w: w.type_keys("1"),
    lambda w: w.set_text("1"),
], ids=["click", "type_keys", "set_text"])
def test_hidden_or_disabled_controls_refuse_clicks_and_typing(desktop, front, hide, action):
    edit = front.Edit.wrapper_object()
    window = desktop.window(edit.handle)
    if hide:
        window.parent.visible = False
    else:
        window.enabled = False
    with pytest.raises(ElementNotVisible if hide else ElementNotEnabled):
        action(edit)
    desktop.clock.advance(1)
    assert window.title == "10" and desktop.journal.of("key") == [] and desktop.journal.of("click") == []


def test_check_and_uncheck_set_the_state_only(desktop, front):
    box = front.child_window(found_index=0, title="자동(현재가)")
    clicks = []
    desktop.window(box.handle).on_click = lambda: clicks.append(1)
    box.uncheck()
    assert box.get_check_state() == 0
    box.check()
    assert box.get_check_state() == 1
    assert clicks == []  # BM_SETCHECK tells the application of no click
    assert desktop.journal.of("check") == [(box.handle, 0), (box.handle, 1)]


def test_set_focus_activates_the_window_and_leaves_the_keyboard_focus_where_it_kept_it(desktop, dialog, front):
    static, group, edit = dialog.children[0], dialog.children[1], dialog.children[1].children[0]
    desktop.focus = static
    other = desktop.open_window("Other", "앞", process=desktop.process("other.exe"))
    assert desktop.foreground() is other and desktop.focus is other
    front.Edit.set_focus()
    assert desktop.foreground() is dialog
    assert desktop.focus is static  # not the edit box
    front.Edit.set_keyboard_focus()
    assert desktop.focus is edit


def test_type_keys_goes_to_the_control_holding_the_keyboard_focus(desktop, dialog, front):
    static, edit = dialog.children[0], dialog.children[1].children[0]
    desktop.focus = static
    desktop.open_window("Other", "앞", process=desktop.process("other.exe"))
    front.Edit.type_keys("{END}5~")
    assert desktop.foreground() is dialog  # focusing brought the dialog to the front
    assert desktop.journal.of("key") == [(static.handle, "END"), (static.handle, "5"), (static.handle, "ENTER")]
    front.Edit.set_keyboard_focus()
    front.Edit.type_keys("7")
    assert desktop.journal.of("key")[-1] == (edit.handle, "7")


def test_refused_activation_raises_the_windows_error(desktop, dialog, front):
    desktop.open_window("Other", "앞", process=desktop.process("other.exe"))
    dialog.on_focus = lambda: False
    with pytest.raises(win32api.error):
        front.set_focus()
    front.set_keyboard_focus()  # SetFocus reports nothing


def test_click_input_lands_on_the_window_under_the_point(desktop, dialog, front):
    box = dialog.children[3]
    clicks = []
    box.on_click_input = lambda: clicks.append("box")
    cover = desktop.open_window("Other", "덮개", process=desktop.process("other.exe"), rect=(280, 240, 420, 280))
    cover.on_click_input = lambda: clicks.append("cover")
    front.child_window(title="자동(현재가)").click_input()
    assert desktop.cursor == (350, 260)
    assert clicks == ["cover"] and desktop.foreground() is cover
    cover.destroy()
    front.child_window(title="자동(현재가)").click_input(coords=(5, 5))
    assert desktop.cursor == (305, 255) and clicks == ["cover", "box"]
    assert desktop.foreground() is dialog and desktop.focus is box


def test_close_waits_for_the_window_to_go(desktop, dialog, front):
    front.draw_outline(thickness=3, colour="blue")
    assert desktop.journal.of("outline") == [(dialog.handle, 3, "blue")]
    desktop.post_lag = 0.3
    front.close()
    assert not dialog.alive and 0.3 <= desktop.clock.now < 0.4
    assert front.window_text() == "메인"


def test_close_of_a_window_that_stays_times_out(desktop, dialog, front):
    dialog.on_close = lambda: None
    with pytest.raises(TimeoutError):
        front.close()
    assert dialog.alive
    assert desktop.clock.now == pytest.approx(Timings.closeclick_dialog_close_wait, abs=0.06)


def test_a_vanished_window_reads_empty_and_refuses_actions_as_a_dead_handle_does(desktop, dialog, front):
    edit = front.Edit.wrapper_object()
    dialog.destroy()
    assert (edit.window_text(), edit.class_name(), edit.children(), edit.control_count()) == ("", "", [], 0)
    assert (edit.is_visible(), edit.is_enabled(), edit.rectangle().width()) == (False, False, 0)
    for action in (lambda: edit.click(), lambda: edit.type_keys("a")):
        with pytest.raises(ElementNotVisible):
            action()
    # the process of a dead handle cannot be opened: the layer's test of
    # rights fails before its test of visibility
    with pytest.raises(RuntimeError, match="^Not enough rights to use EM_REPLACESEL message"):
        edit.set_text("x")
    with pytest.raises(win32api.error):
        edit.set_focus()
    edit.close()  # finds it closed at once
    edit.draw_outline()
    assert desktop.clock.now < 0.1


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
    lookup.select("매수 ")  # the tab text that matches best
    assert strip.selected == 0
    assert desktop.journal.of("select") == [(strip.handle, 2), (strip.handle, 1), (strip.handle, 0)]


def test_tab_selection_that_the_strip_ignores_shows_in_the_selected_tab(tabs):
    strip, lookup = tabs
    strip.on_select = lambda index: None
    lookup.select("매도")
    assert lookup.get_selected_tab() == 0


def test_tab_texts_need_the_processs_memory(tabs):
    strip, lookup = tabs
    strip.process.memory_security = True
    with pytest.raises(TypeError):
        lookup.get_tab_text(0)
    lookup.select(2)  # by index, no text is read
    assert strip.selected == 2


@pytest.mark.parametrize("tab", [3, "xyz"])
def test_unknown_tabs_raise(tabs, tab):
    with pytest.raises(Exception) as raised:
        tabs[1].select(tab)
    assert type(raised.value).__name__ in ("IndexError", "MatchError")


def test_a_wrapper_does_not_follow_a_new_desktop(dialog, front):
    edit = front.Edit.wrapper_object()
    simdesk.new_desktop()
    assert edit.window_text() == ""


# A process with higher rights than the host ---------------------------------

RIGHTS = "Not enough rights to use {} message/function for target process (to resolve it run the script as Administrator)"


@pytest.mark.parametrize("action, message", [
    (lambda front: front.Edit.click(), "WM_*BUTTONDOWN/UP"),
    (lambda front: front.Edit.set_text("5"), "EM_REPLACESEL"),
    (lambda front: front.child_window(title="자동(현재가)").uncheck(), "BM_SETCHECK"),
    (lambda front: front.child_window(title="자동(현재가)").get_check_state(), "BM_GETCHECK"),
], ids=["click", "set_text", "uncheck", "get_check_state"])
def test_message_actions_on_a_process_with_higher_rights_raise_the_rights_error(desktop, dialog, front,
                                                                               action, message):
    dialog.process.elevated = True
    with pytest.raises(RuntimeError) as raised:
        action(front)
    assert type(raised.value) is RuntimeError and str(raised.value) == RIGHTS.format(message)
    desktop.clock.advance(1)
    edit, box = dialog.children[1].children[0], dialog.children[3]
    assert (edit.title, box.check_state) == ("10", 1)
    assert desktop.journal.of("click") == desktop.journal.of("check") == desktop.journal.of("set_text") == []


def test_keys_for_a_process_with_higher_rights_are_dropped_and_the_rest_still_work(desktop, dialog, front):
    from pywinauto.keyboard import send_keys

    edit = dialog.children[1].children[0]
    received = []
    edit.on_key = received.append
    dialog.process.elevated = True
    front.Edit.set_focus()
    front.Edit.set_keyboard_focus()
    front.Edit.type_keys("12")
    send_keys("{ENTER}")
    assert received == [] and desktop.journal.of("key") == []
    assert desktop.journal.of("dropped") == [(edit.handle, "1"), (edit.handle, "2"), (edit.handle, "ENTER")]
    # reading and focusing send no messages of that kind; a close is posted
    # in vain
    assert desktop.foreground() is dialog and desktop.focus is edit
    assert front.Edit.window_text() == "10"
    with pytest.raises(TimeoutError):
        front.close()
    assert dialog.alive
    # another process's window still takes keys
    other = desktop.open_window("Other", "앞", process=desktop.process("other.exe"))
    send_keys("a")
    assert desktop.journal.of("key") == [(other.handle, "a")]


def test_memory_of_a_process_with_higher_rights_cannot_be_opened(dialog, front):
    from pywinauto.remote_memory_block import AccessDenied, RemoteMemoryBlock

    dialog.process.memory_security = True  # the rights are tested first
    dialog.process.elevated = True
    with pytest.raises(AccessDenied) as raised:
        RemoteMemoryBlock(front)
    assert isinstance(raised.value, RuntimeError)
    assert raised.value.args == ("[WinError 5] Access is denied.process: %d", dialog.process.pid)
