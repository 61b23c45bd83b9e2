#include "module/clock.hpp"

#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

// Hour, minute, the order type of after-hours limit orders, and the
// date-time text, all from one reading of the clock so that they agree.
py::tuple time_is() {
    py::object time = global("time");
    py::object now = time.attr("localtime")(time.attr("time")());
    py::object strftime = time.attr("strftime");
    return py::make_tuple(py::int_(strftime("%H", now)), py::int_(strftime("%M", now)), py::str("AFTER지정"),
                          strftime("%Y-%m-%d %H:%M", now));
}

void bind_clock(py::module_ &module) { module.def("time_is", &time_is); }

} // namespace tavro
