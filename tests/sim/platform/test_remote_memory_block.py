"""The memory probe of pywinauto.remote_memory_block."""

import pytest

from pywinauto import application
from pywinauto.findwindows import ElementNotFoundError
from pywinauto.remote_memory_block import RemoteMemoryBlock


@pytest.fixture
def main(desktop):
    process = desktop.process("hts.exe")
    window = desktop.open_window("Main", "메인", process=process)
    return window, application.Application().connect(handle=window.handle).window(found_index=0, title="메인")


def test_a_block_is_made_for_a_lookup_or_a_wrapper_and_released(main):
    window, lookup = main
    with RemoteMemoryBlock(lookup) as block:
        assert block.process is window.process and block.size == 4096
    assert block.released
    RemoteMemoryBlock(lookup.wrapper_object(), size=64).CleanUp()


def test_memory_security_refuses_the_block_with_a_type_error(main):
    window, lookup = main
    window.process.memory_security = True
    with pytest.raises(TypeError):
        RemoteMemoryBlock(lookup)


@pytest.mark.parametrize("probe_error", [OSError("denied"), RuntimeError("busy")])
def test_a_probe_error_of_the_process_is_raised_as_it_is(main, probe_error):
    window, lookup = main
    window.process.memory_probe_error = probe_error
    with pytest.raises(type(probe_error)) as caught:
        RemoteMemoryBlock(lookup)
    assert caught.value is probe_error


def test_a_window_that_is_gone_is_not_found(main):
    window, lookup = main
    window.destroy()
    with pytest.raises(ElementNotFoundError):
        RemoteMemoryBlock(lookup)
