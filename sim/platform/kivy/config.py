"""Stand-in for kivy.config: a Config whose file name a test sets before import."""


class _Config:
    def __init__(self):
        self.filename = ""


Config = _Config()
