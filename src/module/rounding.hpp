// zel_round for the module's own callers, with the helper's every rule and
// failure: the same function that the module binds under that name.
#pragma once

#include <pybind11/pybind11.h>

namespace tavro {

pybind11::object zel_round(pybind11::object v, pybind11::object dis);

} // namespace tavro
