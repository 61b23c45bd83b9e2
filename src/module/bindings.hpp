// Each concern binds its own module functions onto the module object; the
// body calls these in order.
#pragma once

#include <pybind11/pybind11.h>

namespace tavro {

void bind_reporting(pybind11::module_ &module); // info, error
void bind_clock(pybind11::module_ &module);     // time_is
void bind_rounding(pybind11::module_ &module);  // zel_round
void bind_clipboard(pybind11::module_ &module); // get_clipboard, set_clipboard

} // namespace tavro
