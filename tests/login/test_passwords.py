"""The stored-password encodings: round trips over the whole code-point range,
the position classes and key digits, prefixes, and the host's own failures."""

import random

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import password_reference as ref

# Every code point, lone surrogates included.
ANY_CHARACTER = st.characters(min_codepoint=0, max_codepoint=0x10FFFF, blacklist_categories=())
ANY_TEXT = st.text(ANY_CHARACTER, max_size=40)
ENCODERS = ("pw_crypt", "pw_recovery", "pw_crypt_2", "pw_recovery_2")


@pytest.fixture
def fixed_key(tavro, monkeypatch):
    """Makes the module draw `key` as its next random number."""

    def use(key):
        class Drawn:
            @staticmethod
            def randint(low, high):
                assert (low, high) == (1000000, 9999999)
                return key

        monkeypatch.setattr(tavro, "random", Drawn)

    return use


def outcome(function, *args):
    try:
        return "ok", function(*args)
    except Exception as failure:  # the type and message are what is compared
        return type(failure).__name__, str(failure)


@settings(max_examples=300, deadline=None)
@given(text=ANY_TEXT, prefix=st.sampled_from(["", "pre", "\ud800"]), seed=st.integers(0, 2**32))
def test_every_text_encodes_and_decodes_as_the_plain_steps(tavro, text, prefix, seed):
    """Results and failures alike, on any text, also on texts no encoder made."""
    tavro.random.seed(seed)
    assert outcome(tavro.pw_crypt, text, prefix) == outcome(ref.pw_crypt, text, prefix, random.Random(seed))
    for name in ("pw_recovery", "pw_crypt_2", "pw_recovery_2"):
        assert outcome(getattr(tavro, name), text, prefix) == outcome(getattr(ref, name), text, prefix), name


@settings(max_examples=300, deadline=None)
@given(text=st.text(st.characters(min_codepoint=12, max_codepoint=0x10FFFF - 12, blacklist_categories=())))
def test_keyed_round_trip_and_length(tavro, text):
    encoded = tavro.pw_crypt(text)
    assert len(encoded) == len(text) + 7
    assert encoded[-7:].isdigit() and 1000000 <= int(encoded[-7:]) <= 9999999
    assert tavro.pw_recovery(encoded) == text


@settings(max_examples=300, deadline=None)
@given(text=st.text(st.characters(min_codepoint=0, max_codepoint=0x10FFFF // 9, blacklist_categories=())))
def test_keyless_round_trip_and_length(tavro, text):
    encoded = tavro.pw_crypt_2(text)
    assert len(encoded) == len(text)
    assert tavro.pw_recovery_2(encoded) == text
    assert tavro.pw_crypt_2(text) == encoded


def test_position_classes_change_exactly_at_the_bounds(tavro, fixed_key):
    """A run of one character shows the classes: the keyless factors and the
    keyed shifts stay the same within a class and change at each bound, and
    from the last bound on every character is treated alike."""
    text = "A" * 30
    keyless = tavro.pw_crypt_2(text)
    fixed_key(1000000)
    keyed = tavro.pw_crypt(text)[:-7]
    for encoded in (keyless, keyed):
        changes = [i for i in range(1, len(text)) if encoded[i] != encoded[i - 1]]
        assert changes == list(ref.CLASS_BOUNDS)


def test_key_digits_shift_their_class_only(tavro, fixed_key):
    """Between key digits 0 and 9 every character moves by 9: down in classes
    1 and 3, up in 2 and 4, when encoding. A digit of 0 leaves the addend."""
    text = "M" * 10
    digits_at = {position: 9 for position in ref.KEY_POSITIONS}
    nines = "".join(str(digits_at.get(position, 1)) for position in range(7))
    fixed_key(int(nines))
    with_nines = tavro.pw_crypt(text)
    fixed_key(1000000)
    with_zeros = tavro.pw_crypt(text)
    assert with_nines.endswith(nines) and with_zeros.endswith("1000000")
    for i in range(len(text)):
        cls = ref.position_class(i)
        expected = -9 if cls in (0, 2) else 9
        assert ord(with_nines[i]) - ord(with_zeros[i]) == expected, i
        addend = ref.CLASS_ADDENDS[cls]
        assert abs(ord(with_zeros[i]) - ord("M")) == addend, i
    assert tavro.pw_recovery(with_nines) == text == tavro.pw_recovery(with_zeros)


def test_stored_texts_keep_their_form(tavro, fixed_key):
    """Texts saved by earlier versions must still decode: the form is fixed."""
    fixed_key(4817263)
    assert tavro.pw_crypt("hunter2!pw") == "bow}_l,*y\x804817263"
    assert tavro.pw_recovery("bow}_l,*y\x804817263") == "hunter2!pw"
    assert tavro.pw_crypt_2("hunter2!pw") == "ĸşÜèǹȺú\x84ǀǜ"
    assert tavro.pw_recovery_2("ĸşÜèǹȺú\x84ǀǜ") == "hunter2!pw"


def test_surrogates_are_produced_and_reversed(tavro, fixed_key):
    fixed_key(5555555)
    plain = chr(0xD800 + 20) + "a" + chr(0xDFFF - 20)
    encoded = tavro.pw_crypt(plain)
    assert 0xD800 <= ord(encoded[0]) <= 0xDFFF
    assert tavro.pw_recovery(encoded) == plain
    lone = "\udc00" * 9
    assert tavro.pw_recovery_2(tavro.pw_crypt_2(lone)) == lone


@pytest.mark.parametrize("name", ENCODERS)
def test_prefix_stands_unchanged_and_is_not_decoded(tavro, fixed_key, name):
    function = getattr(tavro, name)
    text = "abcdefghij1234567"
    fixed_key(2718281)
    plain = function(text)
    assert function(text, "앞-\x00") == "앞-\x00" + plain
    assert function(text, result="x") == "x" + plain


def test_decoding_an_encoding_with_a_prefix_gives_other_text(tavro):
    assert tavro.pw_recovery(tavro.pw_crypt("password", "pre")) != "prepassword"
    assert tavro.pw_recovery_2(tavro.pw_crypt_2("password", "pre")) != "prepassword"


def test_empty_texts(tavro, fixed_key):
    fixed_key(3141592)
    assert tavro.pw_crypt("") == "3141592"
    assert tavro.pw_crypt("", "p") == "p3141592"
    assert tavro.pw_recovery("1234567", "p") == "p"
    assert tavro.pw_crypt_2("", "p") == tavro.pw_recovery_2("", "p") == "p"


def test_key_positions_alone_are_read(tavro):
    """Four positions of the key are digits that matter; the other three,
    the first among them, may hold anything."""
    failing = []
    for position in range(7):
        key = list("1234567")
        key[position] = "x"
        try:
            tavro.pw_recovery("abc" + "".join(key))
        except ValueError as failure:
            assert str(failure) == "invalid literal for int() with base 10: 'x'"
            failing.append(position)
    assert sorted(failing) == sorted(ref.KEY_POSITIONS)
    assert 0 not in failing
    assert tavro.pw_recovery("abc" + "01a34b7") == tavro.pw_recovery("abc" + "91z34\ud8007")


@pytest.mark.parametrize("text", ["", "1", "12345", "abcdef", "\ud800" * 6, "x" * 6])
def test_recovery_of_fewer_than_seven_characters(tavro, text):
    with pytest.raises(IndexError, match="^string index out of range$"):
        tavro.pw_recovery(text)


@pytest.mark.parametrize(
    "name, text",
    [
        ("pw_crypt", "\x00"),  # class 1 moves down
        ("pw_crypt", "ab\U0010FFFF"),  # class 2 moves up
        ("pw_crypt_2", "\U0010FFFF"),
        ("pw_crypt_2", "abcdefgh" + chr(0x10FFFF // 3)),
        ("pw_recovery", "\U0010FFFF" + "1234567"),
        ("pw_recovery", "ab\x00" + "1234567"),
    ],
)
def test_code_points_out_of_range(tavro, name, text):
    with pytest.raises(ValueError, match=r"^chr\(\) arg not in range\(0x110000\)$"):
        getattr(tavro, name)(text)


def test_recovery_2_never_fails_and_truncates(tavro):
    assert tavro.pw_recovery_2("\x01\x01") == "\x00\x00"
    assert len(tavro.pw_recovery_2("".join(map(chr, range(0, 0x10FFFF, 997))))) == len(range(0, 0x10FFFF, 997))


def test_a_seeded_host_generator_gives_the_same_key(tavro, monkeypatch):
    tavro.random.seed(77)
    first = tavro.pw_crypt("secret")
    tavro.random.seed(77)
    assert tavro.pw_crypt("secret") == first
    monkeypatch.setattr(tavro, "random", random.Random(5))
    assert tavro.pw_crypt("secret")[-7:] == str(random.Random(5).randint(1000000, 9999999))
    again = [tavro.pw_crypt("secret") for _ in range(5)]
    assert len(set(again)) > 1 and {tavro.pw_recovery(text) for text in again} == {"secret"}


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda t: t.pw_crypt(None), "'NoneType' object is not iterable"),
        (lambda t: t.pw_recovery(None), "'NoneType' object is not subscriptable"),
        (lambda t: t.pw_crypt_2("ab", 5), "unsupported operand type(s) for +=: 'int' and 'str'"),
        (lambda t: t.pw_crypt_2([1]), "ord() expected string of length 1, but int found"),
    ],
)
def test_other_arguments_fail_as_the_host_would(tavro, call, message):
    with pytest.raises(TypeError) as failure:
        call(tavro)
    assert type(failure.value) is TypeError and str(failure.value) == message
