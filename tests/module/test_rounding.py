"""zel_round: half-up rounding of a number by its decimal text."""

import locale
import math
import random
import shutil
import struct
import subprocess
from decimal import Decimal

import pytest
from rounding_reference import reference_zel_round

NEGATIVE = "Negative Number is not available"


@pytest.mark.parametrize(
    "v, dis, expected",
    [
        # The text decides, not the binary value below the half.
        (1.005, 2, 1.01),
        (2.344, 2, 2.34),
        (2.675, 2, 2.68),
        (9.995, 2, 10.0),
        (12.3456, 3, 12.346),
        (10.815, 2, 10.82),
        # Only the one digit behind the cut counts.
        (4.4999, 0, 4.0),
        (12.49, 0, 12.0),
        (3.5, 0, 4.0),
        (2.5, 0, 3.0),
        # Fewer decimals than asked: unchanged.
        (0.1, 3, 0.1),
        (0.0, 2, 0.0),
        (-0.0, 1, -0.0),
        # Whole numbers have no point in their text and come back as floats.
        (7, 2, 7.0),
        (0, 2, 0.0),
        (10**15 + 1, 0, 1000000000000001.0),
        # Exponent-form texts are written out in positional digits first.
        (8.333333333333333e-05, 0, 0.0),
        (5e-05, 2, 0.0),
        (5e-05, 4, 0.0001),
        (1e-05, 5, 1e-05),
        (1.5e-05, 5, 2e-05),
        (1.25e-05, 6, 1.3e-05),
        (1.5e-05, 9, 1.5e-05),
        (1e16, 2, 1e16),
        (1.2345e20, 0, 1.2345e20),
    ],
)
def test_rounds_half_up_by_the_decimal_text(tavro, log_lines, v, dis, expected):
    result = tavro.zel_round(v, dis)
    assert type(result) is float
    assert repr(result) == repr(expected)
    assert log_lines == []


def test_values_without_digits_come_back_unchanged(tavro):
    assert math.isnan(tavro.zel_round(math.nan, 2))
    assert tavro.zel_round(math.inf, 2) == math.inf


@pytest.mark.parametrize(
    "v, dis",
    [(-0.01, 2), (1.5, -1), (-3, 0), (-math.inf, 2), (-1.5, "places are not looked at")],
)
def test_negative_number_or_places_are_logged_and_raised(tavro, log_lines, v, dis):
    with pytest.raises(Exception) as raised:
        tavro.zel_round(v, dis)
    assert type(raised.value) is Exception
    assert str(raised.value) == NEGATIVE
    assert log_lines == [NEGATIVE]


@pytest.mark.parametrize(
    "v, dis, failure",
    [
        ("1.5", 2, TypeError),
        (None, 2, TypeError),
        (1.5, 2.0, TypeError),
        (1.5, "2", TypeError),
        (1.5, None, TypeError),
        (10**400, 2, OverflowError),
        (1.5, 10**400, OverflowError),
    ],
)
def test_unfit_arguments_raise_the_host_error_without_logging(tavro, log_lines, v, dis, failure):
    with pytest.raises(failure):
        tavro.zel_round(v, dis)
    assert log_lines == []


COMMA_LOCALE = """\
LC_CTYPE
copy "POSIX"
END LC_CTYPE
LC_NUMERIC
decimal_point ","
thousands_sep ""
grouping -1
END LC_NUMERIC
"""


@pytest.fixture
def decimal_comma(tmp_path, monkeypatch):
    """The C library's numbers switched to a decimal comma, as a host in a
    German-speaking region gets from locale.setlocale(locale.LC_ALL, "")."""
    names = ["de_DE.UTF-8", "German_Germany.1252"]
    if shutil.which("localedef"):
        source = tmp_path / "comma.src"
        source.write_text(COMMA_LOCALE)
        # An output path with a slash keeps localedef out of the system archive.
        command = ["localedef", "-c", "-i", str(source), "-f", "ANSI_X3.4-1968", str(tmp_path / "comma")]
        subprocess.run(command, capture_output=True)
        monkeypatch.setenv("LOCPATH", str(tmp_path))
        names.insert(0, "comma")
    previous = locale.setlocale(locale.LC_NUMERIC)
    for name in names:
        try:
            locale.setlocale(locale.LC_NUMERIC, name)
            break
        except locale.Error:
            continue
    else:
        pytest.skip("no locale with a decimal comma")
    yield
    locale.setlocale(locale.LC_NUMERIC, previous)


def test_rounding_ignores_the_c_locale(tavro, decimal_comma):
    assert locale.localeconv()["decimal_point"] == ","
    assert [tavro.zel_round(2.675, 2), tavro.zel_round(12.3456, 3), tavro.zel_round(0.125, 2)] == [2.68, 12.346, 0.13]


def decimals_of(v):
    return len(format(Decimal(str(v)), "f").partition(".")[2])


def any_finite_double(rng):
    while True:
        (v,) = struct.unpack("<d", rng.getrandbits(63).to_bytes(8, "little"))
        if math.isfinite(v):
            return v


def a_price(rng):
    return round(rng.uniform(0, 2000), rng.randint(1, 6))


@pytest.mark.parametrize("draw", [any_finite_double, a_price])
def test_agrees_with_the_steps_on_python_text_for_random_numbers(tavro, draw):
    rng = random.Random(20260102)
    mismatches = []
    for _ in range(20_000):
        v = draw(rng)
        # Up to one place beyond the text, so that every digit, the last
        # one included, gets to decide a rounding.
        dis = rng.randint(0, decimals_of(v) + 1)
        ours, theirs = tavro.zel_round(v, dis), reference_zel_round(v, dis)
        if repr(ours) != repr(theirs):
            mismatches.append((v.hex(), repr(v), dis, ours, theirs))
    assert mismatches[:5] == []


class OwnText(float):
    """A float subclass with a text of its own, as numpy's float64 has."""

    def __str__(self):
        return repr(float(self))


@pytest.mark.parametrize(
    "v, dis, expected",
    [(OwnText(8.333333333333333e-05), 0, 0.0), (OwnText(5e-05), 4, 0.0001), (OwnText(1.5e-05), 5, 2e-05),
     (OwnText(1e16), 2, 1e16), (OwnText(2.675), 2, 2.68)],
)
def test_a_float_subclass_in_exponent_form_rounds_like_a_float(tavro, v, dis, expected):
    assert repr(tavro.zel_round(v, dis)) == repr(expected)


def a_planner_number(rng):
    """What the planners round: prices, quantities as money over price,
    percentages, and plain numbers of every size up to 1e17."""
    kind = rng.randrange(4)
    if kind == 0:
        return round(rng.uniform(0.01, 3000), rng.randint(0, 4))
    if kind == 1:
        return rng.uniform(100, 1e6) / rng.uniform(0.5, 3000)
    if kind == 2:
        return rng.uniform(0, 100) * rng.uniform(0.9, 1.1)
    return rng.random() * 10.0 ** rng.randint(-8, 17)


def test_agrees_with_the_steps_on_a_million_planner_numbers(tavro):
    """The float and int short cut against the plain steps, at every number
    of places up to one beyond the text."""
    rng = random.Random(20261227)
    mismatches = []
    zel_round = tavro.zel_round
    for _ in range(1_000_000):
        v = a_planner_number(rng)
        dis = rng.randint(0, min(decimals_of(v) + 1, 32))
        if rng.random() < 0.02:
            v = int(v)
        ours, theirs = zel_round(v, dis), reference_zel_round(v, dis)
        if ours != theirs or repr(ours) != repr(theirs):
            mismatches.append((repr(v), dis, ours, theirs))
    assert mismatches[:5] == []


@pytest.mark.parametrize(
    "args, kwargs, invoked",
    [((1.5,), {}, "1.5"), ((1.5, 2, 3), {}, "1.5, 2, 3"), ((), {"v": 1.5, "places": 2}, "kwargs: v=1.5, places=2"),
     ((1.5,), {"v": 2}, "1.5; kwargs: v=2"), ((), {}, "")],
)
def test_arguments_that_do_not_bind(tavro, args, kwargs, invoked):
    with pytest.raises(TypeError) as raised:
        tavro.zel_round(*args, **kwargs)
    assert str(raised.value) == (
        "zel_round(): incompatible function arguments. The following argument types are supported:\n"
        "    1. (v: object, dis: object) -> object\n\nInvoked with: " + invoked)
    assert tavro.zel_round(dis=2, v=2.675) == 2.68
