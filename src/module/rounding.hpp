// zel_round as the module function takes it: any object, with the host's
// errors for what cannot be compared with 0 or used as a count of places.
#pragma once

#include "module/host.hpp"

namespace tavro {

py::object zel_round(py::object v, py::object dis);

} // namespace tavro
