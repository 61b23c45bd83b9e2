"""Stand-in for pywinauto.keyboard."""


def send_keys(keys, **options):
    raise NotImplementedError
