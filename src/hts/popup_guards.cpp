// order_window_focus and show_unexpected_popup_text: not written yet.
#include "module/bindings.hpp"

namespace tavro {

void bind_popup_guards(pybind11::module_ &) {}

} // namespace tavro
