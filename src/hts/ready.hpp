// ready: the HTS screen preparation that comes after initial.
#pragma once

namespace tavro {

// Shows that both toolbars are up, closes the open screens, leaves the focus
// in the menu toolbar's edit box and probes the HTS memory security; raises
// the message of the first unmet condition.
void ready();

} // namespace tavro
