/*
 * Binds the module's info and error straight to the helpers that log, then print or raise.
 */
#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

void bind_reporting(py::module_ &module) {
    module.def("info", [](py::object text) { log_and_print(text); }, py::arg("text"));
    module.def("error", [](py::object text) { log_and_raise(text); }, py::arg("text"));
}

} // namespace tavro
