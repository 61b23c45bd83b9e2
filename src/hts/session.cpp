// initial and ready: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_session(pybind11::module_ &) {}

} // namespace tavro
