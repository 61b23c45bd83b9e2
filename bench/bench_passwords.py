"""Times the four password encodings of tavro_main on a 1,000,000-character
text against the same steps written in plain Python.

Run from the repository root after `pip install .`:

    python bench/bench_passwords.py
"""

import random
import sys
import tempfile
import timeit
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "login")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import password_reference  # noqa: E402
import tavro_main  # noqa: E402

LENGTH = 1_000_000


def inputs():
    """A plain text of the length asked for, and what each decoder takes."""
    rng = random.Random(1)
    plain = "".join(chr(rng.randint(32, 0x10FFFF // 9)) for _ in range(LENGTH))
    return {
        "pw_crypt": plain,
        "pw_recovery": tavro_main.pw_crypt(plain),
        "pw_crypt_2": plain,
        "pw_recovery_2": tavro_main.pw_crypt_2(plain),
    }


def best_seconds(function, text, repeat):
    return min(timeit.repeat(lambda: function(text), repeat=repeat, number=1))


def main():
    for name, text in inputs().items():
        native_function, python_function = getattr(tavro_main, name), getattr(password_reference, name)
        random.seed(3)
        native_result = native_function(text)
        random.seed(3)
        assert native_result == python_function(text), name
        native = best_seconds(native_function, text, repeat=7)
        python = best_seconds(python_function, text, repeat=3)
        print(f"{name:14} native {native * 1e3:8.2f} ms   python {python * 1e3:8.1f} ms   "
              f"ratio python/native: {python / native:6.1f}")


if __name__ == "__main__":
    main()
