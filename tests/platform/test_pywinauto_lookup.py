"""Application, lazy window lookups, derived control names, exists()."""

import pytest

import simdesk
from pywinauto import application
from pywinauto.findbestmatch import MatchError
from pywinauto.findwindows import ElementAmbiguousError, ElementNotFoundError


@pytest.fixture
def app_windows(desktop):
    """An application with a main window and a form, and another
    application's window in front of both."""
    process = desktop.process("hts.exe")
    main = desktop.open_window("Main", "메인", process=process)
    form = main.add("Frame", "주문")
    desktop.open_window("Other", "다른 프로그램", process=desktop.process("other.exe"))
    return main, form


def connect(window):
    return application.Application(backend="win32").connect(handle=window.handle)


def test_connect_needs_a_window():
    with pytest.raises(RuntimeError):
        application.Application().connect(handle=0x7777)


def test_application_windows_are_the_processs_shown_top_level_windows_in_z_order(desktop, app_windows):
    main, form = app_windows
    app = connect(form)  # any window of the process binds to it
    front = app.window(found_index=0)
    assert front.handle == main.handle  # the other process's window is not the app's

    hidden = desktop.open_window("Popup", "숨김", process=main.process, visible=False)
    assert front.handle == main.handle
    assert app.window(handle=hidden.handle).window_text() == "숨김"  # handle reaches hidden windows
    assert app.window(handle=form.handle).window_text() == "주문"  # and controls
    with pytest.raises(ElementNotFoundError):
        app.window(found_index=0, title="숨김").wrapper_object()

    popup = desktop.open_window("Popup", "", process=main.process)
    assert front.handle == popup.handle  # the same lookup, resolved afresh
    assert front.window_text() == ""
    popup.destroy()
    assert front.window_text() == "메인"


@pytest.mark.parametrize("criteria, expected", [
    ({"found_index": 0, "title": "매수"}, 0),
    ({"found_index": 1, "title": "매수"}, 2),
    ({"class_name": "Static"}, 1),
    ({"control_id": 7}, 2),
    ({"title_re": "매도|숨은"}, 1),
    ({"title": "매수"}, ElementAmbiguousError),  # two match and no index chooses
    ({"found_index": 2, "title": "매수"}, ElementNotFoundError),
    ({"title": "매"}, ElementNotFoundError),  # titles match exactly
    ({"title": "숨은"}, ElementNotFoundError),  # hidden controls are not found
])
def test_window_criteria_below_a_window(app_windows, criteria, expected):
    main, form = app_windows
    controls = [form.add("Button", "매수"), form.add("Static", "매도"), form.add("Button", "매수", control_id=7)]
    form.add("Button", "숨은", visible=False)
    lookup = connect(main).window(found_index=0).window(**criteria)
    if isinstance(expected, int):
        assert lookup.handle == controls[expected].handle
    else:
        with pytest.raises(expected):
            lookup.wrapper_object()


def test_unknown_criteria_are_refused(app_windows):
    with pytest.raises(TypeError):
        connect(app_windows[0]).window(titel="메인")


@pytest.fixture
def form_lookup(app_windows):
    """A form whose Edit and AfxWnd110 controls sit in nested frames, with a
    hidden Edit among them."""
    main, form = app_windows
    edits = [form.add("Edit", "e1")]
    inner = form.add("Frame")
    hidden = inner.add("Edit", "hidden", visible=False)
    edits += [inner.add("Edit", "e2"), form.add("Edit", "e3")]
    labels = [form.add("AfxWnd110", "label%d" % n) for n in range(1, 19)]
    tabs = form.add("SysTabControl32", window_type=simdesk.TabControl, tabs=["매수", "매도"])
    lookup = connect(main).window(found_index=0).window(found_index=0, title="주문")
    return lookup, edits, labels, tabs, hidden


@pytest.mark.parametrize("name, edit", [
    ("Edit", 0), ("Edit0", 0), ("Edit1", 0), ("Edit2", 1), ("edit2", 1), ("EDIT3", 2),
])
def test_edit_names_count_shown_controls_depth_first(form_lookup, name, edit):
    lookup, edits = form_lookup[:2]
    assert lookup[name].handle == edits[edit].handle
    assert getattr(lookup, name).handle == edits[edit].handle


def test_other_derived_names(form_lookup):
    lookup, edits, labels, tabs, hidden = form_lookup
    assert lookup.AfxWnd11018.window_text() == "label18"
    assert lookup.afxwnd1101.window_text() == "label1"
    assert lookup.TabControl.handle == lookup.SysTabControl32.handle == lookup.tabcontrol1.handle == tabs.handle
    hidden.visible = True  # now counted: the names shift
    assert lookup.Edit2.window_text() == "hidden"
    assert lookup.Edit4.window_text() == "e3"


@pytest.mark.parametrize("name", ["Edit4", "Edit 2", "Edt2", "AfxWnd11019", "TabControl2", "Button"])
def test_a_wrong_name_fails_at_once(desktop, form_lookup, name):
    lookup = form_lookup[0]
    with pytest.raises(MatchError):
        lookup[name].window_text()
    assert lookup[name].exists(timeout=0) is False
    assert desktop.clock.now < 0.01  # only the lookups' own moments, no waiting


def test_names_resolve_among_the_controls_of_the_moment(form_lookup):
    """Which control a name means depends on what the window shows when it is used."""
    lookup, edits = form_lookup[:2]
    field = lookup.Edit2
    assert field.window_text() == "e2"
    edits[1].visible = False
    assert field.window_text() == "e3"
    edits[1].destroy()
    edits[2].destroy()
    with pytest.raises(MatchError):
        field.window_text()


def test_a_missing_parent_is_not_found(desktop, form_lookup):
    lookup = form_lookup[0]
    child = lookup.Edit
    desktop.window(lookup.handle).destroy()
    with pytest.raises(ElementNotFoundError):
        child.window_text()
    assert desktop.clock.now < 0.01  # no waiting


@pytest.mark.parametrize("delay, seen", [(0.1, True), (0.4, True), (0.5, True), (0.6, False), (2.0, False)])
def test_exists_waits_half_a_second_of_virtual_time(desktop, app_windows, delay, seen):
    main = app_windows[0]
    lookup = connect(main).window(found_index=0, title="실시간미체결")
    desktop.clock.later(delay, lambda: desktop.open_window("#32770", "실시간미체결", process=main.process))
    assert lookup.exists() is seen
    assert desktop.clock.now == pytest.approx(delay if seen else 0.5, abs=0.01)
    assert desktop.clock.sleeps == []  # the module's own pauses stay apart


def test_exists_without_waiting(desktop, app_windows):
    main = app_windows[0]
    app = connect(main)
    desktop.clock.later(0.1, lambda: desktop.open_window("#32770", "안내", process=main.process))
    assert app.window(title="안내").exists(timeout=0) is False
    assert desktop.clock.now < 0.01
    assert app.window(title="메인").exists(timeout=0) is True
    assert app.window(title="안내").exists(timeout=1, retry_interval=0.25) is True
    assert desktop.clock.now == pytest.approx(0.25, abs=0.01)
