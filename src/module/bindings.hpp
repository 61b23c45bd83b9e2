// Each concern binds its own module functions onto the module object; the
// body calls these in order.
#pragma once

#include <pybind11/pybind11.h>

namespace tavro {

void bind_reporting(pybind11::module_ &module); // info, error
void bind_clock(pybind11::module_ &module);     // time_is
void bind_rounding(pybind11::module_ &module);  // zel_round
void bind_clipboard(pybind11::module_ &module); // get_clipboard, set_clipboard

void bind_session(pybind11::module_ &module);      // initial, ready
void bind_balance(pybind11::module_ &module);      // balance, data_find
void bind_account(pybind11::module_ &module);      // account, check_deep, unlock
void bind_unfilled(pybind11::module_ &module);     // fin
void bind_orders(pybind11::module_ &module);       // buy, sell
void bind_popup_guards(pybind11::module_ &module); // order_window_focus, show_unexpected_popup_text
void bind_cancel(pybind11::module_ &module);       // reset_order

void bind_passwords(pybind11::module_ &module); // pw_crypt, pw_recovery, pw_crypt_2, pw_recovery_2
void bind_excel_order_list(pybind11::module_ &module); // excel_open
void bind_loc_plan(pybind11::module_ &module); // tavro
void bind_hts_start(pybind11::module_ &module); // start_hts
void bind_kakao(pybind11::module_ &module); // kakao
void bind_tier_table(pybind11::module_ &module); // make_table

} // namespace tavro
