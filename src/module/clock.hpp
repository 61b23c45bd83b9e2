// The module's reading of the local clock, shared with the functions that put
// the date-time text into their messages.
#pragma once

#include <pybind11/pybind11.h>

namespace tavro {

// (hour, minute, "AFTER지정", "%Y-%m-%d %H:%M"), from one reading of the clock.
pybind11::tuple time_is();

} // namespace tavro
