// The walk that selects an account in an HTS account box: the box moves one
// entry per posted arrow key and stops changing at either end of its list.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

// Walks `account_box` up until it shows `my_account` or stops changing (the
// top), then down until it shows `my_account`; raises the account message
// through error() when the end of the list comes first. After the closing
// pause the box is read until no key posted can still move it (each showed
// as a move, or the time the first move took to show has passed since the
// last key): a box that moved on is walked again, three walks at most, and
// then raises the account message. Accounts are compared
// as the objects they are: a read of the box (text with "*" and "-" removed)
// never equals an account given as a number.
//
// A walk that ends any other way than settled on the account leaves the
// orders refused (see refuse_order_while_unsettled): the HTS may have moved
// to another account while the box still shows the one asked for.
void select_account_by_arrows(py::handle account_box, py::handle my_account);

// Raises the account message through error() while the last account walk,
// of `account` or `balance`, did not settle. The module variable
// `account_walk_unsettled` holds that state (absent: no walk yet).
void refuse_order_while_unsettled();

} // namespace tavro::hts
