"""The rounding steps of zel_round written in plain Python, for comparing
the module against them (tests) and timing it against them (bench)."""

from decimal import Decimal


def reference_zel_round(v, dis):
    """The rounding steps in plain Python, with an exponent-form text written
    out in positional digits first."""
    text = str(v)
    if "e" in text:
        text = format(Decimal(text), "f")
    v_str = text + "0" * dis
    point = v_str.find(".")
    if point == -1:
        return float(v)
    kept = v_str[: point + dis + 1]
    if int(v_str[point + dis + 1]) >= 5:
        result = float(kept) + 1 / 10**dis
    else:
        result = float(kept)
    return float(round(result, dis))
