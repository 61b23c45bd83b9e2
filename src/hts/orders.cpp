// buy and sell: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_orders(pybind11::module_ &) {}

} // namespace tavro
