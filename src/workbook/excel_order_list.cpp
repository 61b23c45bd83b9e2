// excel_open: the order-list workbook BrovaAuto.xlsx in Excel. It opens the
// workbook, or gives the account written in it, or pastes the balance grid
// left on the clipboard into its balance sheet and enters every order its
// order sheet lists, writing a status into each row it handles. The workbook
// stays open in Excel, unsaved.
#include "module/bindings.hpp"
#include "module/host.hpp"
#include "strategy/planner_calls.hpp"

#include <cstdint>
#include <optional>

namespace tavro {

namespace {

constexpr const char *workbook_name = "BrovaAuto.xlsx";
constexpr const char *order_sheet = "주문리스트";
constexpr const char *balance_sheet = "실시간잔고";
constexpr const char *unusable_row = "빈 항목 존재";
constexpr const char *bad_quantity = "주문 수량 오류";

// The order sheet's columns, one-based.
enum Column { kind = 1, symbol, quantity, price, order_type, stock_name, status };

// app_path + "/BrovaAuto.xlsx", made absolute against the host's current
// folder: Excel would resolve a relative path against its own folder and
// open another file or none. An empty app_path is the current folder itself.
py::object workbook_path() {
    py::object app_path = global("app_path");
    py::object relative = truthy(app_path) ? app_path + py::str("/") + py::str(workbook_name) : py::str(workbook_name);
    return global("os").attr("path").attr("abspath")(relative);
}

// A cell left in edit mode would make Excel refuse every automation call:
// Escape goes to the first Excel window that shows the workbook, through its
// message queue.
void escape_workbook_window() {
    for (py::handle hwnd : top_level_windows("XLMAIN")) {
        if (!contains(global("win32gui").attr("GetWindowText")(hwnd), workbook_name))
            continue;
        py::object api = global("win32api");
        py::object con = global("win32con");
        api.attr("PostMessage")(hwnd, con.attr("WM_KEYDOWN"), con.attr("VK_ESCAPE"), 0);
        api.attr("PostMessage")(hwnd, con.attr("WM_KEYUP"), con.attr("VK_ESCAPE"), 0);
        return;
    }
}

// Excel's path comparison on Windows: either slash, any case.
py::object path_key(py::handle path) { return str(path).attr("replace")("/", "\\").attr("upper")(); }

// The workbook at `xl_path`. One that Excel holds already is taken as it
// is: opening it again after a run has written into it would make Excel ask
// whether to discard those changes, and the call would wait on that prompt.
py::object open_workbook(py::handle excel, py::handle xl_path) {
    py::object workbooks = excel.attr("Workbooks");
    py::object wanted = path_key(xl_path);
    for (py::handle book : workbooks) {
        if (equal(path_key(book.attr("FullName")), wanted)) {
            book.attr("Activate")();
            return py::reinterpret_borrow<py::object>(book);
        }
    }
    return call(workbooks.attr("Open"), {xl_path},
                {{"ReadOnly", py::bool_(false)}, {"IgnoreReadOnlyRecommended", py::bool_(true)}});
}

py::object excel_application() {
    py::object excel;
    if (!attempt([&] {
            excel = global("win32com").attr("client").attr("gencache").attr("EnsureDispatch")("Excel.Application");
        }))
        error("MS Excel 설치를 확인해주세요.");
    return excel;
}

void select_sheet(py::handle workbook, const char *name) { workbook.attr("Worksheets")(name).attr("Select")(); }

// Order row `i` (from 0) is sheet row 2 + i, addressed from the cell A2.
py::object order_cell(py::handle sheet, long i, Column column) {
    return sheet.attr("Cells")(2, 1)(1 + i, static_cast<int>(column));
}

// A cell holding an error value (#N/A, #DIV/0!, ...) comes through COM as
// the error's code, an int of the form 0x800A07D0 + n that would otherwise
// pass for a number.
bool excel_error(py::handle value) {
    if (!PyLong_CheckExact(value.ptr()))
        return false;
    int overflow = 0;
    long long code = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0 || code < INT32_MIN || code > UINT32_MAX)
        return false;
    return (static_cast<std::uint32_t>(code) >> 16) == 0x800Au;
}

// A cell of an order row; an error value counts as a cell that cannot be
// read.
py::object order_value(py::handle sheet, long i, Column column) {
    py::object value = order_cell(sheet, i, column).attr("Value");
    if (excel_error(value))
        throw py::value_error("the cell holds an error value");
    return value;
}

void write_status(py::handle sheet, long i, py::handle text) { order_cell(sheet, i, status).attr("Value") = text; }

// time_is()[3], the date-time text that marks what was entered when.
py::object entry_time() { return py::object(global("time_is")())[py::int_(3)]; }

// I2 of the order sheet: a number comes as a float and is the account's
// digits (501.0 is "501"); an error value stays as it came, never a number.
py::object account_of(py::handle sheet) {
    py::object account = sheet.attr("Range")("I2").attr("Value");
    if (PyFloat_Check(account.ptr()))
        return str(py::int_(account));
    return account;
}

struct OrderRow {
    py::object kind;
    strategy::PlannedOrder order;
};

// The row's cells, the quantity as a whole number and the price rounded to
// cents; nothing when a cell cannot be read or converted, or when the
// account that every order names is an error value.
std::optional<OrderRow> read_row(py::handle sheet, long i, py::handle account) {
    if (excel_error(account))
        return std::nullopt;
    OrderRow row;
    strategy::PlannedOrder &order = row.order;
    order.anum = py::reinterpret_borrow<py::object>(account);
    bool read = attempt([&] {
        row.kind = order_value(sheet, i, kind);
        order.code = order_value(sheet, i, symbol);
        order.qty = to_int(order_value(sheet, i, quantity));
        order.price = global("zel_round")(order_value(sheet, i, price), 2);
        order.loc = order_value(sheet, i, order_type);
        order.full_code = order_value(sheet, i, stock_name);
    });
    if (!read)
        return std::nullopt;
    return row;
}

void enter_row(py::handle sheet, long i, py::handle account) {
    std::optional<OrderRow> row = read_row(sheet, i, account);
    if (!row) {
        write_status(sheet, i, py::str(unusable_row));
        return;
    }
    const strategy::PlannedOrder &order = row->order;
    if (row->kind.is_none() || order.code.is_none() || order.loc.is_none() || order.full_code.is_none()) {
        print(py::str("공백있음"));
        write_status(sheet, i, py::str(unusable_row));
        return;
    }
    bool buying = equal(row->kind, py::str("매수"));
    if (!buying && !equal(row->kind, py::str("매도")))
        return;
    // buy and sell place nothing for such a quantity: the row must not read
    // as entered.
    if (compare(order.qty, 0, Py_LE)) {
        write_status(sheet, i, py::str(bad_quantity));
        return;
    }
    if (buying)
        strategy::place_buy(order);
    else
        strategy::place_sell(order);
    write_status(sheet, i, entry_time());
}

// The balance sheet cleared and refilled: the time in A1, the clipboard's
// grid from B1.
void refresh_balance_sheet(py::handle excel, py::handle workbook, py::handle sheet_names) {
    if (!contains(sheet_names, balance_sheet))
        excel.attr("Worksheets").attr("Add")().attr("Name") = py::str(balance_sheet);
    select_sheet(workbook, balance_sheet);
    py::object sheet = excel.attr("ActiveSheet");
    sheet.attr("UsedRange").attr("Select")();
    excel.attr("Selection").attr("ClearContents")();
    sheet.attr("Range")("A1").attr("Value") = entry_time();
    sheet.attr("Range")("B1").attr("Select")();
    sheet.attr("Paste")();
}

py::object excel_open(py::object arg) {
    py::object xl_path = workbook_path();
    if (!truthy(global("os").attr("path").attr("exists")(xl_path))) {
        global("ctypes").attr("windll").attr("user32").attr("BlockInput")(false);
        error(join({xl_path, py::str("\nExcel 파일이 누락되었습니다.")}));
    }
    escape_workbook_window();

    py::object excel = excel_application();
    excel.attr("Visible") = true;
    py::object workbook = open_workbook(excel, xl_path);
    if (equal(arg, py::str("only_open")))
        return py::none();

    py::list sheet_names;
    for (py::handle sheet : workbook.attr("Sheets"))
        sheet_names.append(sheet.attr("Name"));
    // Without the order sheet, I2 of whatever sheet is active would pass for
    // the account number.
    if (!contains(sheet_names, order_sheet)) {
        print(py::str("주문 리스트탭이 없습니다."));
        error("주문 리스트탭이 없습니다.");
    }
    select_sheet(workbook, order_sheet);
    py::object sheet = excel.attr("ActiveSheet");
    py::object account = account_of(sheet);
    py::object rows = to_int(sheet.attr("Range")("J2").attr("Value"));
    if (equal(arg, py::str("get_account")))
        return excel_error(account) ? py::none() : account;

    refresh_balance_sheet(excel, workbook, sheet_names);
    select_sheet(workbook, order_sheet);
    sheet = excel.attr("ActiveSheet");
    for (long i = 0; compare(rows, i, Py_GT); ++i)
        enter_row(sheet, i, account);
    return py::none();
}

} // namespace

void bind_excel_order_list(py::module_ &module) {
    module.def("excel_open", &excel_open, py::arg("arg") = py::none());
}

} // namespace tavro
