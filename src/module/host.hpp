// The module's view of its Python host: its own namespace, the platform
// packages that the body imported, reporting, and the few pieces of Python
// semantics (str(), float(), ==) that the module must reproduce exactly.
#pragma once

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <utility>
#include <string>

namespace tavro {

namespace py = pybind11;

// The module object, as the entry created it.
void set_module(py::handle module);
py::module_ module();

// The host's interned text of an attribute or keyword name, made once and
// kept for the process's life: lookups by it skip building and hashing a
// text, and hit the type attribute cache, which knows names by identity.
py::handle interned(const char *name);

// callable(*positional, name=value, ...) in one vectorcall.
py::object call(py::handle callable, std::initializer_list<py::handle> positional,
                std::initializer_list<std::pair<const char *, py::handle>> keywords);

// A new reference that a C API call returned, or the host's exception that
// the call set when it returned none.
py::object checked(PyObject *result);

// The host's exception of `type` with `message`.
[[noreturn]] void raise_error(PyObject *type, const char *message);

// Python's int(value), with the host's own errors (a bool becomes 0 or 1).
py::object to_int(py::handle value);

// A module attribute read at call time, as a global of Python code would be:
// absent, it raises the host's NameError.
py::object global(const char *name);

// A module variable set, as an assignment to a global of Python code.
void set_global(const char *name, py::handle value);

// The host's own print of one value: under pythonw sys.stdout is None and
// print writes nothing, where pybind11's print would raise.
void print(py::handle value);

// The module functions info and error themselves: one record through the
// logger `log`, then the host's print, or then the base Exception with that
// text.
void log_and_print(py::handle text);
[[noreturn]] void log_and_raise(py::handle text);

// The module's `info` and `error` as their attributes stand now, as Python
// code calling them would find them, so that a host or a test that replaces
// one is seen. Should a replacement of `error` return, the call still ends
// with the same exception, unlogged: the steps after a failure must not run.
void info(py::handle text);
void info(const std::string &utf8);
[[noreturn]] void error(py::handle text);
[[noreturn]] void error(const std::string &utf8);

// The module pauses only through its `sleep` attribute, so that a host (or a
// test) can replace the clock.
void sleep(double seconds);

// Runs `work`; any Python exception it raises is dropped and the error
// indicator left clear. Returns whether `work` ran to its end.
template <class Work>
bool attempt(Work &&work) {
    try {
        work();
        return true;
    } catch (py::error_already_set &) {
        return false;
    } catch (py::builtin_exception &) {
        PyErr_Clear();
        return false;
    }
}

// The UI-automation layer's error for a window that no element matches, as
// the module's `pywinauto` names it.
py::object element_not_found_error();

// The handles of every top-level window of `window_class`, hidden ones
// included, in the order EnumWindows gives them (front first), collected by
// a callback named `append_child` as the enumeration passes.
py::list top_level_windows(const char *window_class);

// Python's str(), truth test, ==, float() of a text (None when it does not convert), and
// the "in" test of two texts.
py::str str(py::handle value);
bool truthy(py::handle value);
bool equal(py::handle a, py::handle b);

// Python's `a <op> b` (op one of Py_LT, Py_LE, Py_GT, ...), and `value <op>
// number`, with the host's TypeError for values that cannot be compared.
bool compare(py::handle a, py::handle b, int op);
bool compare(py::handle value, long number, int op);
py::object float_or_none(py::handle text);
bool contains(py::handle haystack, const char *needle);

// A text built from pieces, each piece taken by str().
py::str join(std::initializer_list<py::handle> pieces);

// `text` with every character of `characters` removed.
py::str without(py::handle text, const char *characters);

} // namespace tavro
