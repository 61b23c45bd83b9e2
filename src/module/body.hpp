#pragma once

#include <pybind11/pybind11.h>

namespace tavro {

// The module body: imports, the settings folder and log, the module variables
// and the module functions, in that order. Runs once per creation.
void run_body(pybind11::module_ &module);

} // namespace tavro
