#include "module/rounding.hpp"

#include "module/bindings.hpp"
#include "module/core/rounding.hpp"
#include "module/host.hpp"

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
    return round_text(v, code_points(str(v)), places);
}

void bind_rounding(py::module_ &module) { module.def("zel_round", &zel_round, py::arg("v"), py::arg("dis")); }

} // namespace tavro
