"""Stand-in for kivy.config: the host's configuration object.

As Kivy does at import, `Config.filename` is config.ini in the user's Kivy
folder: KIVY_HOME when set, else ~/.kivy. Unlike Kivy, the stand-in creates
no folder there (the module makes its own with the missing parents). A test
points it elsewhere before importing the module.
"""

import os


def _kivy_home():
    if "KIVY_HOME" in os.environ:
        return os.path.expanduser(os.environ["KIVY_HOME"])
    return os.path.join(os.path.expanduser("~"), ".kivy")


class _Config:
    def __init__(self, filename):
        self.filename = filename


Config = _Config(os.path.join(_kivy_home(), "config.ini"))
