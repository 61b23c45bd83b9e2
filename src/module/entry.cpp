// The module's one exported entry, written by hand: single-phase creation,
// registration in sys.modules, then the body.
#include "module/body.hpp"
#include "module/host.hpp"

namespace {

// No documentation, no per-module state, no method table: the body binds the
// functions itself.
PyModuleDef definition = {
    PyModuleDef_HEAD_INIT, "tavro_main", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

extern "C" PYBIND11_EXPORT PyObject *PyInit_tavro_main() {
    PYBIND11_CHECK_PYTHON_VERSION
    PYBIND11_ENSURE_INTERNALS_READY

    // Creation takes the package context of the import, so a module imported
    // inside a package gets its fully qualified name.
    PyObject *raw = PyModule_Create2(&definition, 1013);
    if (raw == nullptr)
        return nullptr;
    PyObject *name = PyModule_GetNameObject(raw);
    if (name == nullptr || PyDict_SetItem(PyImport_GetModuleDict(), name, raw) < 0) {
        Py_XDECREF(name);
        Py_DECREF(raw);
        return nullptr;
    }

    tavro::run_for_host(PyExc_ImportError, [raw] {
        pybind11::module_ module = pybind11::reinterpret_borrow<pybind11::module_>(raw);
        tavro::set_module(module);
        tavro::run_body(module);
    });
    if (PyErr_Occurred()) {
        // A failed body leaves no half-made module behind in sys.modules.
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        if (PyDict_DelItem(PyImport_GetModuleDict(), name) < 0)
            PyErr_Clear();
        PyErr_Restore(type, value, traceback);
        Py_DECREF(name);
        Py_DECREF(raw);
        return nullptr;
    }
    Py_DECREF(name);
    return raw;
}
