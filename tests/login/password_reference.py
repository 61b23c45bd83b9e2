"""The password encodings written in plain Python, for comparing the module
against them (tests) and timing it against them (bench). The constants are
the stored texts' format: texts saved under them must keep decoding."""

import random

CLASS_BOUNDS = (2, 4, 7)
KEY_POSITIONS = (6, 1, 4, 3)
CLASS_ADDENDS = (3, 1, 4, 2)
CLASS_FACTORS = (3, 2, 5, 4)


def position_class(i):
    for cls, bound in enumerate(CLASS_BOUNDS):
        if i < bound:
            return cls
    return 3


def shifted(point, i, digits, encode):
    cls = position_class(i)
    shift = digits[cls] + CLASS_ADDENDS[cls]
    down = (cls % 2 == 0) == encode
    return point - shift if down else point + shift


def pw_crypt(input, result="", rng=random):
    key = str(rng.randint(1000000, 9999999))
    digits = [int(key[p]) for p in KEY_POSITIONS]
    for i, unit in enumerate(input):
        result += chr(shifted(ord(unit), i, digits, True))
    return result + key


def pw_recovery(input, result=""):
    key = input[-7:]
    digits = [int(key[p]) for p in KEY_POSITIONS]
    for i, unit in enumerate(input[:-7]):
        result += chr(shifted(ord(unit), i, digits, False))
    return result


def pw_crypt_2(input, result=""):
    for i, unit in enumerate(input):
        result += chr(ord(unit) * CLASS_FACTORS[position_class(i)])
    return result


def pw_recovery_2(input, result=""):
    for i, unit in enumerate(input):
        result += chr(int(ord(unit) / CLASS_FACTORS[position_class(i)]))
    return result
