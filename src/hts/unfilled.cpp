// fin: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_unfilled(pybind11::module_ &) {}

} // namespace tavro
