"""Runs the module on the simulated desktop: the stand-in platform packages
(sim/platform) and the simulated desktop (sim/simdesk) go first on sys.path,
never installed under their real names, and the host's settings folder is
set before the module's body, which runs at import, writes its log there."""

import os
import sys
from pathlib import Path

SIM = Path(__file__).resolve().parent
PATHS = [str(SIM), str(SIM / "platform")]


def put_standins_first():
    for path in reversed(PATHS):
        if path in sys.path:
            sys.path.remove(path)
        sys.path.insert(0, path)


def set_settings_folder(folder):
    """Points the host's Kivy settings file, and so the module's
    Settings/log.txt, at `folder`."""
    from kivy.config import Config

    Config.filename = os.path.join(os.path.abspath(folder), "config.ini")
