// pw_crypt, pw_recovery, pw_crypt_2, pw_recovery_2: the stored-password
// encodings as module functions.
//
// Texts and a text prefix take the native path; any other argument goes
// through the host's own operations step by step (iteration, ord(), chr(),
// +=), so it fails or succeeds exactly as the same steps in Python would.
#include "login/core/password_encoding.hpp"
#include "module/bindings.hpp"
#include "module/host.hpp"

#include <functional>
#include <vector>

namespace tavro {

namespace {

using login::Direction;
using login::EncodingConstants;
using login::KeyDigits;

py::object builtin(const char *name) { return py::module_::import("builtins").attr(name); }

[[noreturn]] void raise_chr_range() { raise_error(PyExc_ValueError, "chr() arg not in range(0x110000)"); }

// Uses the object's own subscript protocol, so a sequence that is not a text works or fails as
// sequence[key] does in Python.
py::object item(py::handle sequence, py::handle key) { return checked(PyObject_GetItem(sequence.ptr(), key.ptr())); }

// int() of the key's characters at the key positions, in their order.
std::vector<py::object> key_digits(py::handle key) {
    std::vector<py::object> digits;
    // For the key "1234567" the positions 6, 1, 4, 3 give the digits 7, 2, 5, 4, one for each
    // position class.
    for (std::size_t position : EncodingConstants::key_positions) {
        digits.push_back(to_int(item(key, py::int_(position))));
    }
    return digits;
}

// int() of one character of a text is a single decimal digit.
KeyDigits small_digits(const std::vector<py::object> &digits) {
    KeyDigits small{};
    for (std::size_t n = 0; n < small.size(); ++n)
        small[n] = digits[n].cast<int>();
    return small;
}

// Only exact str objects qualify. A subclass may override iteration or +=, which the native path
// would bypass, so it goes the host's way.
bool native(py::handle input, py::handle result) {
    return PyUnicode_CheckExact(input.ptr()) && PyUnicode_CheckExact(result.ptr());
}

// The native path: `result` followed by the transformed code points of `input`.
template <class Transform>
py::str native_transform(py::handle input, py::handle result, Transform transform) {
    Py_ssize_t length = PyUnicode_GET_LENGTH(input.ptr());
    // The extra element keeps data() non-null for an empty text; PyUnicode_AsUCS4 rejects a null
    // buffer, and its null return means failure.
    std::vector<char32_t> points(static_cast<std::size_t>(length) + 1);
    if (PyUnicode_AsUCS4(input.ptr(), reinterpret_cast<Py_UCS4 *>(points.data()), length + 1, 0) == nullptr)
        throw py::error_already_set();
    std::size_t count = static_cast<std::size_t>(length);
    // A short count means that a result left the code-point range, for example U+80000 times 3.
    // The partly changed buffer is dropped and the caller gets the error chr() would raise.
    if (transform(points.data(), count) != count)
        raise_chr_range();
    PyObject *encoded = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, points.data(), length);
    if (encoded == nullptr)
        throw py::error_already_set();
    PyObject *joined = PyUnicode_Concat(result.ptr(), encoded);
    // PyUnicode_Concat takes no ownership of its arguments, so this reference is given up before
    // the check and does not leak when joining fails.
    Py_DECREF(encoded);
    if (joined == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(joined);
}

// The host's path: for i, unit in enumerate(input): result += chr(step(ord(unit), i)).
py::object host_transform(py::handle input, py::object result,
                          const std::function<py::object(py::object, std::size_t)> &step) {
    py::object ord = builtin("ord"), chr = builtin("chr");
    std::size_t index = 0;
    for (py::handle unit : input) {
        py::object character = chr(step(ord(unit), index++));
        // Follows Python's += rules: a str yields a new object, while a mutable result such as a
        // list is extended in place, visibly to the caller. Either way the returned reference is
        // owned here.
        PyObject *sum = PyNumber_InPlaceAdd(result.ptr(), character.ptr());
        if (sum == nullptr)
            throw py::error_already_set();
        result = py::reinterpret_steal<py::object>(sum);
    }
    return result;
}

// With the key "1234567", an "A" (65) at index 0 has digit 7 and addend 3, so encoding gives 65 -
// 10 = 55, "7", and decoding adds the 10 back. A tab (9) there would give -1 and raises
// ValueError.
py::object keyed_transform(py::handle text, py::object result, const std::vector<py::object> &digits,
                           Direction direction) {
    if (native(text, result)) {
        KeyDigits key = small_digits(digits);
        return native_transform(text, result, [&](char32_t *points, std::size_t count) {
            return login::transform_keyed(points, count, key, direction, points);
        });
    }
    return host_transform(text, result, [&](py::object point, std::size_t index) {
        // Must keep the same classes and signs as login::keyed, or the two paths would produce
        // texts the other cannot decode. The range check is left to chr() in host_transform.
        int cls = login::position_class(index);
        py::object shift = digits[static_cast<std::size_t>(cls)];
        py::int_ addend(EncodingConstants::class_addends[static_cast<std::size_t>(cls)]);
        bool down = (cls % 2 == 0) == (direction == Direction::encode);
        return down ? py::object(point - shift - addend) : py::object(point + shift + addend);
    });
}

py::object keyless_transform(py::handle text, py::object result, Direction direction) {
    if (native(text, result))
        return native_transform(text, result, [&](char32_t *points, std::size_t count) {
            return login::transform_keyless(points, count, direction, points);
        });
    return host_transform(text, result, [&](py::object point, std::size_t index) {
        py::int_ factor(EncodingConstants::class_factors[static_cast<std::size_t>(login::position_class(index))]);
        // The division is Python's true division and int() then drops the fraction, which matches
        // the core's integer quotient: 200 at index 0 gives 66 on both paths.
        return direction == Direction::encode ? py::object(point * factor) : py::object(py::int_(point / factor));
    });
}

// randint includes both bounds, so the key has seven digits. It is appended after the encoded
// text, where pw_recovery expects it, and a fresh draw lets the same input encode differently on
// each call.
py::object pw_crypt(py::object input, py::object result) {
    py::object drawn = global("random").attr("randint")(EncodingConstants::key_low, EncodingConstants::key_high);
    py::str key = str(drawn);
    std::vector<py::object> digits = key_digits(key);
    py::object encoded = keyed_transform(input, result, digits, Direction::encode);
    PyObject *joined = PyNumber_Add(encoded.ptr(), key.ptr());
    if (joined == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(joined);
}

// Cuts the last seven characters off as the key and decodes the rest. A shorter text still slices
// without error, but then fails with IndexError at key position 6. Anything pw_crypt put in front
// as its result would be decoded along with the text.
py::object pw_recovery(py::object input, py::object result) {
    auto length = static_cast<Py_ssize_t>(EncodingConstants::key_length);
    py::object key = item(input, py::slice(py::int_(-length), py::none(), py::none()));
    std::vector<py::object> digits = key_digits(key);
    py::object text = item(input, py::slice(py::none(), py::int_(-length), py::none()));
    return keyed_transform(text, result, digits, Direction::decode);
}

// Needs no key, so equal inputs give equal outputs. The largest factor is 5, and 65535 * 5 =
// 327675 still fits, so only characters beyond the basic plane can fail.
py::object pw_crypt_2(py::object input, py::object result) {
    return keyless_transform(input, result, Direction::encode);
}

// Division cannot leave the code-point range, so a text that pw_crypt_2 did not produce also
// decodes, with remainders dropped.
py::object pw_recovery_2(py::object input, py::object result) {
    return keyless_transform(input, result, Direction::decode);
}

} // namespace

// The default result is created once, here, and shared by later calls; that works because += never
// changes a str in place.
void bind_passwords(py::module_ &module) {
    module.def("pw_crypt", &pw_crypt, py::arg("input"), py::arg("result") = py::str(""));
    module.def("pw_recovery", &pw_recovery, py::arg("input"), py::arg("result") = py::str(""));
    module.def("pw_crypt_2", &pw_crypt_2, py::arg("input"), py::arg("result") = py::str(""));
    module.def("pw_recovery_2", &pw_recovery_2, py::arg("input"), py::arg("result") = py::str(""));
}

} // namespace tavro
