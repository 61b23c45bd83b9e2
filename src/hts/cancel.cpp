// reset_order: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_cancel(pybind11::module_ &) {}

} // namespace tavro
