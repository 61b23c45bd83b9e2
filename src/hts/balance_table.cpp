#include "hts/balance_table.hpp"

namespace tavro::hts {

// The text is the host's str and may hold any code point, lone surrogates
// included, so it is cleaned and split with the str methods themselves rather
// than through a C++ encoding of it.
py::list balance_rows(py::handle copied) {
    py::object cleaned = without(copied.attr("replace")(py::str("\0", 1), ""), "'\",");
    py::list lines = cleaned.attr("split")("\r\n");
    if (equal(lines[0], py::str("Empty")))
        error("잔고에 보유한 주식이 없습니다.");
    py::list rows;
    for (py::handle line : lines)
        rows.append(line.attr("split")("\t"));
    return rows;
}

py::object data_find(py::handle call_title, py::handle call_name, py::handle item) {
    py::object data_set = global("data_set");
    py::object index_raw = data_set[py::int_(0)];
    // A missing key column ends the call with list.index's own ValueError,
    // unlogged; only a missing wanted column is the module's message.
    py::object title_index = index_raw.attr("index")(call_title);
    py::object find_index;
    try {
        find_index = index_raw.attr("index")(item);
    } catch (py::error_already_set &missing) {
        if (!missing.matches(PyExc_ValueError))
            throw;
        error(join({py::str("실시간잔고 컬럼에 '"), item,
                    py::str("' 항목이 없습니다.\n실시간잔고 컬럼설정에서 필드구성을 초기화해주세요.")}));
    }
    for (py::handle row : data_set) {
        // A short row (the one-cell row after a final line break) has no key
        // cell and matches nothing.
        if (!(py::int_(py::len(row)) > title_index))
            continue;
        if (!equal(row[title_index], call_name))
            continue;
        py::object cell = row[find_index];
        py::object number = float_or_none(cell);
        return number.is_none() ? cell : number;
    }
    return py::none();
}

} // namespace tavro::hts
