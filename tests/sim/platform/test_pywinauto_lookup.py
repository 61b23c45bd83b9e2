"""Application and lazy window lookups, with the real layer's rules: derived
names and their best match, the find timeout, ambiguity, exists()."""

import warnings

import pytest

import simdesk
from pywinauto import application
from pywinauto.findbestmatch import MatchError
from pywinauto.findwindows import ElementAmbiguousError, ElementNotFoundError
from pywinauto.timings import Timings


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
    assert app.window(handle=hidden.handle).window_text() == "숨김"  # a handle reaches hidden windows
    assert app.window(handle=form.handle).window_text() == "주문"  # and controls
    with pytest.raises(ElementNotFoundError):
        app.window(found_index=0, title="숨김").wrapper_object()

    popup = desktop.open_window("Popup", "", process=main.process)
    assert front.handle == popup.handle  # the same lookup, resolved afresh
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
    lookup = connect(main).window(found_index=0).child_window(**criteria)
    if isinstance(expected, int):
        assert lookup.handle == controls[expected].handle
    else:
        with pytest.raises(expected):
            lookup.wrapper_object()


DEPRECATED_WINDOW = ("WindowSpecification.Window() WindowSpecification.Window_(), WindowSpecification.window() "
                     "and WindowSpecification.window_() are deprecated, please switch to "
                     "WindowSpecification.child_window()")


def test_unknown_criteria_are_refused_and_window_is_a_deprecated_alias(app_windows):
    app = connect(app_windows[0])
    with pytest.raises(TypeError):
        app.window(titel="메인")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        child = app.window(found_index=0).window(title="주문")
    assert child.handle == app_windows[1].handle
    # the layer's own text, warned from its own line, not from the caller's
    assert [(type(w.message), str(w.message), w.filename) for w in caught] == [
        (DeprecationWarning, DEPRECATED_WINDOW, application.__file__)]


def test_the_deprecation_shows_nowhere_under_the_default_filters(fresh_python):
    done = fresh_python("""
        import simdesk
        from pywinauto import application

        desktop = simdesk.current()
        main = desktop.open_window("Main", "메인", process=desktop.process("hts.exe"))
        main.add("Frame", "주문")
        app = application.Application().connect(handle=main.handle)
        print(app.window(found_index=0).window(title="주문").window_text())
    """)
    assert (done.returncode, done.stdout, done.stderr) == (0, "주문\n", "")


@pytest.fixture
def form_lookup(app_windows):
    """A form whose Edit and AfxWnd110 controls sit in nested frames, with a
    hidden Edit among them, labels, a button and a tab strip."""
    main, form = app_windows
    edits = [form.add("Edit", "e1", rect=(100, 10, 200, 30))]
    inner = form.add("Frame", rect=(0, 100, 400, 200))
    hidden = inner.add("Edit", "hidden", visible=False, rect=(100, 110, 200, 130))
    edits += [inner.add("Edit", "e2", rect=(100, 140, 200, 160)), form.add("Edit", "e3", rect=(100, 210, 200, 230))]
    labels = [form.add("AfxWnd110", "label%d" % n, rect=(500, 10 * n, 600, 10 * n + 8)) for n in range(1, 19)]
    form.add("Static", "계좌", rect=(40, 210, 90, 230))  # left of e3
    button = form.add("Button", "확인", rect=(300, 300, 380, 330))
    tabs = form.add("SysTabControl32", window_type=simdesk.TabControl, tabs=["매수", "매도"], rect=(0, 400, 400, 420))
    lookup = connect(main).window(found_index=0).child_window(found_index=0, title="주문")
    return lookup, edits, labels, tabs, hidden, button


@pytest.mark.parametrize("name, edit", [
    ("Edit", 0), ("Edit0", 0), ("Edit1", 0), ("Edit2", 1), ("edit2", 1), ("EDIT3", 2),
    ("계좌Edit", 2),  # named by the label at its left, as edit boxes have no title of their own
    ("Edt2", 1),  # close enough: the best match above the cutoff
])
def test_edit_names_count_shown_controls_depth_first(form_lookup, name, edit):
    lookup, edits = form_lookup[:2]
    assert lookup.child_window(best_match=name).handle == edits[edit].handle
    assert getattr(lookup, name).handle == edits[edit].handle


def test_other_derived_names(form_lookup):
    lookup, edits, labels, tabs, hidden, button = form_lookup
    assert lookup.AfxWnd11018.window_text() == "label18"
    assert lookup.afxwnd1101.window_text() == "label1"
    assert lookup.label7.handle == labels[6].handle  # a titled control answers to its text
    assert lookup.TabControl.handle == lookup.tabcontrol1.handle == tabs.handle
    assert lookup.확인Button.handle == lookup.Button.handle == button.handle
    hidden.visible = True  # now counted: the names shift
    assert lookup.Edit2.window_text() == "hidden"
    assert lookup.Edit4.window_text() == "e3"
    with pytest.raises(MatchError):  # an edit box's text is no name of it
        lookup.child_window(best_match="e3", found_index=0).window_text()


def test_a_name_between_two_tie_is_ambiguous_at_once(desktop, app_windows):
    main, form = app_windows
    for n in range(24):
        form.add("Edit", rect=(10 * n, 0, 10 * n + 8, 8))
    lookup = connect(main).window(found_index=0).child_window(title="주문")
    assert lookup.Edit24.handle == form.children[23].handle
    with pytest.raises(ElementAmbiguousError):  # "Edit2" and "Edit5" match "Edit25" alike
        lookup.Edit25.window_text()
    assert desktop.clock.now < 0.1  # an ambiguity is not waited out


def test_a_name_that_matches_nothing_fails_after_the_find_timeout(desktop, form_lookup):
    lookup = form_lookup[0]
    with pytest.raises(MatchError):
        lookup.ListView.window_text()
    assert desktop.clock.now == pytest.approx(Timings.window_find_timeout, abs=0.01)
    assert desktop.clock.sleeps == []  # the module's own pauses stay apart


@pytest.mark.parametrize("delay, found", [(1.0, True), (4.9, True), (5.2, False)])
def test_a_lookup_waits_for_a_window_that_comes_late(desktop, app_windows, delay, found):
    main = app_windows[0]
    lookup = connect(main).window(found_index=0, title="실시간미체결")
    desktop.clock.later(delay, lambda: desktop.open_window("#32770", "실시간미체결", process=main.process))
    if found:
        assert lookup.window_text() == "실시간미체결"
        assert delay <= desktop.clock.now < delay + 0.1
    else:
        with pytest.raises(ElementNotFoundError):
            lookup.window_text()
        assert desktop.clock.now == pytest.approx(5.0, abs=0.01)


def test_the_find_timeout_is_the_layers_setting(desktop, app_windows, monkeypatch):
    monkeypatch.setattr(Timings, "window_find_timeout", 0.5)
    with pytest.raises(ElementNotFoundError):
        connect(app_windows[0]).window(title="없음").wrapper_object()
    assert desktop.clock.now == pytest.approx(0.5, abs=0.01)


def test_names_resolve_among_the_controls_of_the_moment(form_lookup):
    """Which control a name means depends on what the window shows when it is used."""
    lookup, edits = form_lookup[:2]
    field = lookup.Edit2
    assert field.window_text() == "e2"
    edits[1].visible = False
    assert field.window_text() == "e3"


def test_a_missing_parent_is_not_found(desktop, form_lookup):
    lookup = form_lookup[0]
    child = lookup.Edit
    desktop.window(lookup.handle).destroy()
    with pytest.raises(ElementNotFoundError):
        child.window_text()


@pytest.mark.parametrize("delay, seen, at", [(0.1, True, 0.3), (0.3, True, 0.3), (0.45, True, 0.5), (0.6, False, 0.5)])
def test_exists_waits_half_a_second_and_tries_every_three_tenths(desktop, app_windows, delay, seen, at):
    main = app_windows[0]
    lookup = connect(main).window(found_index=0, title="실시간미체결")
    desktop.clock.later(delay, lambda: desktop.open_window("#32770", "실시간미체결", process=main.process))
    assert lookup.exists() is seen
    # tries at 0, 0.3 and at the end of the half second
    assert desktop.clock.now == pytest.approx(at, abs=0.01)


def test_exists_sees_hidden_windows_and_keeps_seeing_them(desktop, app_windows):
    main = app_windows[0]
    app = connect(main)
    desktop.open_window("#32770", "안내", process=main.process, visible=False)
    lookup = app.window(title="안내")
    assert lookup.exists(timeout=0) is True
    # as in the real layer, exists() widens the lookup's own criteria for good
    assert lookup.window_text() == "안내"
    with pytest.raises(ElementNotFoundError):
        app.window(title="안내").wrapper_object()


def test_exists_without_waiting(desktop, app_windows):
    main = app_windows[0]
    app = connect(main)
    desktop.clock.later(0.1, lambda: desktop.open_window("#32770", "안내", process=main.process))
    assert app.window(title="안내").exists(timeout=0) is False
    assert desktop.clock.now < 0.01
    assert app.window(title="메인").exists(timeout=0) is True
    assert app.window(title="안내").exists(timeout=1, retry_interval=0.25) is True
    assert desktop.clock.now == pytest.approx(0.25, abs=0.01)


def test_item_access_below_a_control_is_refused(form_lookup):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(AttributeError):
            form_lookup[0].Edit["x"]
