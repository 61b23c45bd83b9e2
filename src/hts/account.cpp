// account, check_deep and unlock: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_account(pybind11::module_ &) {}

} // namespace tavro
