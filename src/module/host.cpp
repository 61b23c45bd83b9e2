#include "module/host.hpp"

namespace tavro {

namespace {
PyObject *the_module = nullptr; // a strong reference, kept for the process's life
}

void set_module(py::handle module) {
    Py_XINCREF(module.ptr());
    Py_XDECREF(the_module);
    the_module = module.ptr();
}

py::module_ module() { return py::reinterpret_borrow<py::module_>(the_module); }

py::object global(const char *name) {
    PyObject *value = PyObject_GetAttrString(the_module, name);
    if (value == nullptr) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        }
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(value);
}

bool has_global(const char *name) { return py::hasattr(module(), name); }

void set_global(const char *name, py::handle value) { module().attr(name) = value; }

void info(py::handle text) { global("info")(text); }

void info(const std::string &utf8) { info(py::str(utf8)); }

namespace {

[[noreturn]] void raise_exception(py::handle text) {
    // Exception(text) is built here: given `text` itself, PyErr_SetObject would
    // spread a tuple over several arguments, make None no argument at all and
    // raise an exception instance as itself.
    py::object failure = py::reinterpret_borrow<py::object>(PyExc_Exception)(text);
    PyErr_SetObject(PyExc_Exception, failure.ptr());
    throw py::error_already_set();
}

} // namespace

void error(py::handle text) {
    global("error")(text);
    raise_exception(text);
}

void error(const std::string &utf8) { error(py::str(utf8)); }

void log_info(py::handle text) {
    global("log").attr("info")(text);
    // The host's own print: under pythonw sys.stdout is None and print writes
    // nothing, where pybind11's print would raise.
    py::module_::import("builtins").attr("print")(text);
}

void log_error(py::handle text) {
    global("log").attr("info")(text);
    raise_exception(text);
}

void sleep(double seconds) { global("sleep")(seconds); }

py::object element_not_found_error() {
    return global("pywinauto").attr("findwindows").attr("ElementNotFoundError");
}

py::str str(py::handle value) {
    PyObject *text = PyObject_Str(value.ptr());
    if (text == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

bool truthy(py::handle value) {
    int result = PyObject_IsTrue(value.ptr());
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

bool equal(py::handle a, py::handle b) {
    int result = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

bool compare(py::handle value, long number, int op) {
    int result = PyObject_RichCompareBool(value.ptr(), py::int_(number).ptr(), op);
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

py::object float_or_none(py::handle text) {
    PyObject *number = PyFloat_FromString(text.ptr());
    if (number == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError))
            throw py::error_already_set();
        PyErr_Clear();
        return py::none();
    }
    return py::reinterpret_steal<py::object>(number);
}

bool contains(py::handle haystack, const char *needle) {
    int result = PySequence_Contains(haystack.ptr(), py::str(needle).ptr());
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

py::str join(std::initializer_list<py::handle> pieces) {
    py::list texts;
    for (py::handle piece : pieces)
        texts.append(str(piece));
    return py::str("").attr("join")(texts);
}

py::str without(py::handle text, const char *characters) {
    py::object result = py::reinterpret_borrow<py::object>(text);
    for (const char *c = characters; *c; ++c)
        result = result.attr("replace")(std::string(1, *c), "");
    return result;
}

} // namespace tavro
