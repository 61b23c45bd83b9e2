#include "module/host.hpp"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

// CPython 3.8, the host's version, has the call under its provisional name.
#if PY_VERSION_HEX < 0x03090000
#define PyObject_Vectorcall _PyObject_Vectorcall
#endif

namespace tavro {

namespace {
PyObject *the_module = nullptr; // a strong reference, kept for the process's life
}

void set_module(py::handle module) {
    // The new reference is taken before the old one is dropped, so setting the same module again
    // cannot free it in between.
    Py_XINCREF(module.ptr());
    Py_XDECREF(the_module);
    the_module = module.ptr();
}

// The map holds a strong reference that is not released, so the returned borrowed handle stays
// valid without the caller owning it.
py::handle interned(const char *name) {
    // Keyed by the interned text's own UTF-8, which lives as long as it does.
    static std::unordered_map<std::string_view, PyObject *> names;
    auto found = names.find(name);
    if (found != names.end())
        return found->second;
    PyObject *text = PyUnicode_InternFromString(name);
    if (text == nullptr)
        throw py::error_already_set();
    names.emplace(PyUnicode_AsUTF8(text), text);
    return text;
}

py::object call(py::handle callable, std::initializer_list<py::handle> positional,
                std::initializer_list<std::pair<const char *, py::handle>> keywords) {
    constexpr std::size_t most = 8;
    // Arguments go into a fixed array on the stack, so the total is checked before anything is
    // written.
    if (positional.size() + keywords.size() > most)
        throw std::length_error("too many arguments for one host call");
    PyObject *args[most + 1];
    std::size_t count = 0;
    // The slot before the first argument lets the callee prepend `self`.
    PyObject **first = args + 1;
    for (py::handle value : positional)
        first[count++] = value.ptr();
    // Keyword values follow the positional ones in `first`, in the same order as their names in
    // this tuple; the callee pairs them by position.
    py::tuple names(keywords.size());
    std::size_t index = 0;
    for (const auto &[name, value] : keywords) {
        names[index++] = interned(name);
        first[count++] = value.ptr();
    }
    // The count covers positional arguments only, as the callee takes the number of keywords from
    // the names tuple. The offset flag is what permits it to overwrite args[0] for the duration of
    // the call.
    PyObject *result = PyObject_Vectorcall(callable.ptr(), first, positional.size() | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                           keywords.size() ? names.ptr() : nullptr);
    if (result == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

py::object checked(PyObject *result) {
    // Null must come with a Python error already set, because error_already_set picks up the
    // pending one.
    if (result == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

void raise_error(PyObject *type, const char *message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

py::object to_int(py::handle value) { return checked(PyNumber_Long(value.ptr())); }

py::object global(const char *name) {
    PyObject *value = PyObject_GetAttr(the_module, interned(name).ptr());
    if (value == nullptr) {
        // Only a missing attribute becomes a NameError; any other failure of the lookup passes
        // through unchanged.
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        }
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(value);
}

bool has_global(const char *name) { return PyObject_HasAttr(the_module, interned(name).ptr()) == 1; }

void set_global(const char *name, py::handle value) { py::handle(the_module).attr(name) = value; }

void print(py::handle value) { py::module_::import("builtins").attr(interned("print"))(value); }

void log_and_print(py::handle text) {
    // The record is written before printing, so it exists even if print raises.
    global("log").attr(interned("info"))(text);
    print(text);
}

namespace {
// Exception(text) is built here: given `text` itself, PyErr_SetObject would
// spread a tuple over several arguments, make None no argument at all and
// raise an exception instance as itself.
[[noreturn]] void raise_exception(py::handle text) {
    py::object failure = py::reinterpret_borrow<py::object>(PyExc_Exception)(text);
    PyErr_SetObject(PyExc_Exception, failure.ptr());
    throw py::error_already_set();
}
} // namespace

void log_and_raise(py::handle text) {
    global("log").attr(interned("info"))(text);
    raise_exception(text);
}

void info(py::handle text) { global("info")(text); }

void info(const std::string &utf8) { info(py::str(utf8)); }

void error(py::handle text) {
    global("error")(text);
    raise_exception(text);
}

void error(const std::string &utf8) { error(py::str(utf8)); }

void sleep(double seconds) { global("sleep")(seconds); }

bool in_test_mode() { return equal(global("lock"), py::bool_(true)); }

py::object element_not_found_error() {
    return global("pywinauto").attr(interned("findwindows")).attr(interned("ElementNotFoundError"));
}

py::list top_level_windows(const char *window_class) {
    py::list check_list;
    py::str wanted(window_class);
    // The callback captures a reference to the same list object, not a copy of its contents, so
    // what it appends shows up in the returned list. Class names must match exactly, including
    // case.
    py::cpp_function append_child(
        [check_list, wanted](py::object t, py::object /*param*/) {
            if (equal(global("win32gui").attr(interned("GetClassName"))(t), wanted))
                check_list.attr(interned("append"))(t);
        },
        py::name("append_child"), py::arg("t"), py::arg("param"));
    global("win32gui").attr(interned("EnumWindows"))(append_child, py::none());
    return check_list;
}

py::str str(py::handle value) {
    PyObject *text = PyObject_Str(value.ptr());
    if (text == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

bool truthy(py::handle value) {
    int result = PyObject_IsTrue(value.ptr());
    // A negative result means that the object's own truth test raised; it must not be read as true
    // or false. The comparisons below follow the same convention.
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

bool compare(py::handle a, py::handle b, int op) {
    int result = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

bool equal(py::handle a, py::handle b) { return compare(a, b, Py_EQ); }

bool compare(py::handle value, long number, int op) { return compare(value, py::int_(number), op); }

py::object float_or_none(py::handle text) {
    PyObject *number = PyFloat_FromString(text.ptr());
    if (number == nullptr) {
        // Only a text that is no number gives None: "abc" does, while a value of an unsuitable
        // type raises TypeError to the caller.
        if (!PyErr_ExceptionMatches(PyExc_ValueError))
            throw py::error_already_set();
        PyErr_Clear();
        return py::none();
    }
    return py::reinterpret_steal<py::object>(number);
}

bool contains(py::handle haystack, const char *needle) {
    // For a str this is a substring test; for a list or tuple it looks for an element equal to
    // `needle`.
    int result = PySequence_Contains(haystack.ptr(), py::str(needle).ptr());
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

py::str join(std::initializer_list<py::handle> pieces) {
    // Pieces need not be texts: "a" and 5 give "a5", and no pieces give the empty text.
    py::list texts;
    for (py::handle piece : pieces)
        texts.append(str(piece));
    return py::str("").attr(interned("join"))(texts);
}

py::str without(py::handle text, const char *characters) {
    py::object result = py::reinterpret_borrow<py::object>(text);
    // Works byte by byte, so `characters` must be ASCII; a multi-byte character would be split
    // into invalid UTF-8. With "+,", the text "+1,234" becomes "1,234" and then "1234".
    for (const char *c = characters; *c; ++c)
        result = result.attr(interned("replace"))(std::string(1, *c), "");
    return result;
}

} // namespace tavro
