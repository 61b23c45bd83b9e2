// balance and data_find: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_balance(pybind11::module_ &) {}

} // namespace tavro
