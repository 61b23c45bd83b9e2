// zel_round as the module function takes it: any object, with the host's
// errors for what cannot be compared with 0 or used as a count of places.
#pragma once

#include "module/host.hpp"

namespace tavro {

py::object zel_round(py::object v, py::object dis);

// Whether `function` is the module's own zel_round, as its body bound it.
bool is_module_zel_round(py::handle function);

} // namespace tavro
