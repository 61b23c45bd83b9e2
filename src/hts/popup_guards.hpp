// The guards that sweep or refuse the pop-ups standing in front of the HTS
// around an order or a cancellation.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

// Sweeps the pop-ups in front of the HTS (at most ten), answers a price
// warning and refuses to go on at the password prompt.
void order_window_focus();

// Raises with the first control's text unless the front window is the main
// window, an untitled window or "신호관리자".
void show_unexpected_popup_text();

// The text of a price warning standing among the HTS's top-level windows, in
// front or behind, or None when there is none. Looks only; answers nothing.
py::object standing_price_warning(py::handle app);

// Every price warning standing among the HTS's top-level windows: their
// texts by their handles, in z-order. Looks only; answers nothing.
py::dict standing_price_warnings(py::handle app);

} // namespace tavro::hts
