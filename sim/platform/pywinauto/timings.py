"""Stand-in for pywinauto.timings: the layer's waits, on the simulated
desktop's virtual clock.

`Timings` holds the layer's default waits in seconds (a test may change
them, as a user may); `wait_until` and `wait_until_passes` poll as the layer
does and raise `TimeoutError` when the time is up, the last failure kept in
its `original_exception`.
"""

import simdesk

_DEFAULTS = {
    "window_find_timeout": 5.0,
    "window_find_retry": 0.09,
    "exists_timeout": 0.5,
    "exists_retry": 0.3,
    "after_click_wait": 0.09,
    "after_clickinput_wait": 0.09,
    "after_sendkeys_key_wait": 0.01,
    "closeclick_retry": 0.05,
    "closeclick_dialog_close_wait": 2.0,
    "after_setfocus_wait": 0.06,
    "sendmessagetimeout_timeout": 0.01,
    "after_tabselect_wait": 0.05,
    "after_buttoncheck_wait": 0.0,
}


class TimeDefaults:
    def __init__(self):
        self.defaults()

    def defaults(self):
        """Back to the layer's own values."""
        self.__dict__.update(_DEFAULTS)


Timings = TimeDefaults()


class TimeoutError(RuntimeError):  # noqa: A001  (the layer's own name)
    pass


def pause(seconds):
    """A wait of the layer itself: it passes on the virtual clock, apart from
    the pauses the driven program asks for."""
    if seconds > 0:
        simdesk.current().clock.advance(seconds)


def wait_until(timeout, retry_interval, func, value=True, op=lambda a, b: a == b):
    """Polls `func` until its result compares to `value`; returns it."""
    clock = simdesk.current().clock
    start = clock.now
    while True:
        result = func()
        if op(result, value):
            return result
        left = timeout - (clock.now - start)
        if left <= 0:
            error = TimeoutError("timed out")
            error.function_value = result
            raise error
        pause(min(retry_interval, left))


def wait_until_passes(timeout, retry_interval, func, exceptions=(Exception,), *args, **kwargs):
    """Calls `func` until it raises none of `exceptions`; returns its result."""
    clock = simdesk.current().clock
    start = clock.now
    while True:
        try:
            return func(*args, **kwargs)
        except exceptions as failure:
            left = timeout - (clock.now - start)
            due = clock.next_event()
            if left > 0 and (due is None or due > start + timeout):
                # nothing can change before the time is up: every further
                # try would fail alike
                pause(left)
                left = 0
            if left <= 0:
                error = TimeoutError()
                error.original_exception = failure
                raise error from None
            pause(min(retry_interval, left))
