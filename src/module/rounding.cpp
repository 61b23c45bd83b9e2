#include "module/rounding.hpp"

#include "module/bindings.hpp"
#include "module/core/float_text.hpp"
#include "module/core/rounding.hpp"
#include "module/host.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tavro {

namespace {

// The places of `"0" * dis`: a whole number, or the type error Python gives.
std::size_t places_of(py::handle dis) {
    if (!PyIndex_Check(dis.ptr())) {
        PyErr_Format(PyExc_TypeError, "can't multiply sequence by non-int of type '%.200s'", Py_TYPE(dis.ptr())->tp_name);
        throw py::error_already_set();
    }
    Py_ssize_t places = PyNumber_AsSsize_t(dis.ptr(), PyExc_OverflowError);
    if (places == -1 && PyErr_Occurred())
        throw py::error_already_set();
    return static_cast<std::size_t>(places);
}

std::u32string code_points(py::handle text) {
    Py_UCS4 *copy = PyUnicode_AsUCS4Copy(text.ptr());
    if (copy == nullptr)
        throw py::error_already_set();
    std::u32string result(reinterpret_cast<char32_t *>(copy), static_cast<std::size_t>(PyUnicode_GET_LENGTH(text.ptr())));
    PyMem_Free(copy);
    return result;
}

py::str text_of(const std::u32string &points, std::size_t length) {
    PyObject *text = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, points.data(), static_cast<Py_ssize_t>(length));
    if (text == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::str text_of(const std::string &ascii, std::size_t length) { return py::str(ascii.data(), length); }

// The steps from the cut on, for the code points of an object's str().
template <class Text>
py::object round_text(const py::object &v, const Text &text, std::size_t places) {
    std::optional<DecimalCut> cut = cut_after_point(text, places);
    if (!cut)
        return py::float_(v);
    std::optional<double> kept = parse_plain_decimal(text, cut->kept);
    // Other texts (from an object's own str()) get float()'s own verdict.
    double kept_value = kept ? *kept : py::float_(text_of(text, cut->kept)).cast<double>();
    long next_digit = (cut->next >= U'0' && cut->next <= U'9')
                          ? static_cast<long>(cut->next - U'0')
                          : py::int_(text_of(std::u32string(1, cut->next), 1)).cast<long>();
    return py::float_(round_half_up(kept_value, next_digit >= 5, places));
}

} // namespace

py::object zel_round(py::object v, py::object dis) {
    if (compare(v, 0, Py_LT) || compare(dis, 0, Py_LT))
        error("Negative Number is not available");
    std::size_t places = places_of(dis);
    // A whole number has no point in its text and comes back unrounded.
    if (PyLong_Check(v.ptr()))
        return py::float_(v);
    // A float's own text, written out without an exponent so that very small
    // and very large numbers round like the rest.
    if (PyFloat_CheckExact(v.ptr()))
        return py::float_(zel_round_float(PyFloat_AS_DOUBLE(v.ptr()), places));
    std::u32string text = code_points(str(v));
    // A float subclass (numpy's float64) shows its own text, which may be in
    // exponent form too: written out like a float's.
    bool ascii = std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
    if (PyFloat_Check(v.ptr()) && ascii) {
        std::string narrow(text.size(), '\0');
        std::transform(text.begin(), text.end(), narrow.begin(), [](char32_t c) { return static_cast<char>(c); });
        if (is_exponent_form(narrow))
            return round_text(v, positional(narrow), places);
    }
    return round_text(v, text, places);
}

namespace {

// The planners' own calls, a float or an int with a small whole `dis`, in
// plain C numbers; none for everything else.
std::optional<double> plain_zel_round(PyObject *v, PyObject *dis) {
    if (!PyLong_CheckExact(dis))
        return std::nullopt;
    int overflow = 0;
    long places = PyLong_AsLongAndOverflow(dis, &overflow);
    if (overflow != 0 || places < 0 || places > 30)
        return std::nullopt;
    if (PyFloat_CheckExact(v) && !(PyFloat_AS_DOUBLE(v) < 0))
        return zel_round_float(PyFloat_AS_DOUBLE(v), static_cast<std::size_t>(places));
    if (PyLong_CheckExact(v) && Py_SIZE(v) >= 0) {
        double whole = PyLong_AsDouble(v); // OverflowError as float() gives it
        if (whole == -1.0 && PyErr_Occurred())
            throw py::error_already_set();
        return whole;
    }
    return std::nullopt;
}

const char signature[] = "(v: object, dis: object) -> object";

// pybind11's words for a call whose arguments do not bind, so that the fast
// entry fails as the other module functions do.
[[noreturn]] void raise_incompatible(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    std::string invoked;
    for (Py_ssize_t i = 0; i < nargs; ++i)
        invoked += (i ? ", " : "") + py::repr(args[i]).cast<std::string>();
    Py_ssize_t keywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t i = 0; i < keywords; ++i)
        invoked += std::string(i ? ", " : nargs ? "; kwargs: " : "kwargs: ") +
                   py::str(PyTuple_GET_ITEM(kwnames, i)).cast<std::string>() + "=" +
                   py::repr(args[nargs + i]).cast<std::string>();
    std::string message = std::string("zel_round(): incompatible function arguments. The following argument types "
                                      "are supported:\n    1. ") + signature + "\n\nInvoked with: " + invoked;
    raise_error(PyExc_TypeError, message.c_str());
}

// v and dis by position or by name, each once.
std::pair<PyObject *, PyObject *> bind_arguments(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    PyObject *bound[2] = {nargs > 0 ? args[0] : nullptr, nargs > 1 ? args[1] : nullptr};
    Py_ssize_t keywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    bool fits = nargs <= 2;
    for (Py_ssize_t i = 0; fits && i < keywords; ++i) {
        PyObject *name = PyTuple_GET_ITEM(kwnames, i);
        int slot = PyUnicode_CompareWithASCIIString(name, "v") == 0     ? 0
                   : PyUnicode_CompareWithASCIIString(name, "dis") == 0 ? 1
                                                                        : -1;
        fits = slot >= 0 && bound[slot] == nullptr;
        if (fits)
            bound[slot] = args[nargs + i];
    }
    if (!fits || bound[0] == nullptr || bound[1] == nullptr)
        raise_incompatible(args, nargs, kwnames);
    return {bound[0], bound[1]};
}

// The module function's own entry: the rounding is cheaper than pybind11's
// dispatch, so it takes the host's arguments as they come.
PyObject *zel_round_entry(PyObject *, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    PyObject *result = nullptr;
    run_for_host(PyExc_RuntimeError, [&] {
        auto [v, dis] = bind_arguments(args, nargs, kwnames);
        if (std::optional<double> rounded = plain_zel_round(v, dis))
            result = PyFloat_FromDouble(*rounded);
        else
            result = zel_round(py::reinterpret_borrow<py::object>(v), py::reinterpret_borrow<py::object>(dis))
                         .release()
                         .ptr();
    });
    return result;
}

const std::string documentation = std::string("zel_round") + signature + "\n";

PyObject *bound_zel_round = nullptr; // kept for the module's life

PyMethodDef zel_round_definition = {
    "zel_round", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&zel_round_entry)),
    METH_FASTCALL | METH_KEYWORDS, documentation.c_str()};

} // namespace

void bind_rounding(py::module_ &module) {
    py::object function = py::reinterpret_steal<py::object>(
        PyCFunction_NewEx(&zel_round_definition, nullptr, module.attr("__name__").ptr()));
    if (!function)
        throw py::error_already_set();
    module.attr("zel_round") = function;
    bound_zel_round = function.inc_ref().ptr();
}

bool is_module_zel_round(py::handle function) { return function.ptr() == bound_zel_round; }

} // namespace tavro
