// The walk that selects an account in an HTS account box: the box moves one
// entry per posted arrow key and stops changing at either end of its list.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

// Walks `account_box` up until it shows `my_account` or stops changing (the
// top), then down until it shows `my_account`; raises the account message
// through error() when the end of the list comes first. After the closing
// pause the box is read again: a box that moved on is walked again, three
// walks at most, and then raises the account message. Accounts are compared
// as the objects they are: a read of the box (text with "*" and "-" removed)
// never equals an account given as a number.
void select_account_by_arrows(py::handle account_box, py::handle my_account);

} // namespace tavro::hts
