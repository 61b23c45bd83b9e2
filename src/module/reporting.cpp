#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

void bind_reporting(py::module_ &module) {
    module.def("info", [](py::object text) { log_info(text); }, py::arg("text"));
    module.def("error", [](py::object text) { log_error(text); }, py::arg("text"));
}

} // namespace tavro
