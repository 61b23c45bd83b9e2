"""Stand-in for pywinauto.remote_memory_block."""


class RemoteMemoryBlock:
    def __init__(self, ctrl, size=4096):
        raise NotImplementedError
