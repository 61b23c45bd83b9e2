// The balance table `data_set`: made from the text that the HTS copies from
// its real-time balance grid, read by `data_find`.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

// The rows of cells of the copied grid text, with NUL, apostrophes, quotation
// marks and commas removed, lines split at CR LF and cells at TAB. Raises
// "잔고에 보유한 주식이 없습니다." when the first line is the clipboard marker
// "Empty": no copy arrived.
py::list balance_rows(py::handle copied);

// The `item` cell of the first row whose `call_title` cell equals
// `call_name`, as a float when Python's float() takes it, else as it is; None
// when no row matches.
py::object data_find(py::handle call_title, py::handle call_name, py::handle item);

} // namespace tavro::hts
