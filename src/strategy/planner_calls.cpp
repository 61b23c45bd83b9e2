#include "strategy/planner_calls.hpp"

#include "module/rounding.hpp"

namespace tavro::strategy {

namespace {

void place(const char *side, const PlannedOrder &order) {
    // Arguments go by position, so their order must match `buy` and `sell`.
    global(side)(order.anum, order.code, order.qty, order.price, order.loc, order.full_code);
}

// The module's zel_round when the host replaced it, else none.
py::object rounding_replacement() {
    py::object function = global("zel_round");
    return is_module_zel_round(function) ? py::object() : function;
}

} // namespace

double float_value(py::handle value) {
    if (PyFloat_Check(value.ptr()))
        return PyFloat_AS_DOUBLE(value.ptr());
    if (PyLong_Check(value.ptr())) {
        double converted = PyLong_AsDouble(value.ptr());
        if (converted == -1.0 && PyErr_Occurred())
            throw py::error_already_set();
        return converted;
    }
    return PyFloat_AS_DOUBLE(checked(PyNumber_Float(value.ptr())).ptr());
}

double plan_float(py::handle result) {
    if (!PyFloat_Check(result.ptr())) {
        PyErr_Format(PyExc_TypeError, "make_table computes with int and float numbers, not '%.200s'",
                     Py_TYPE(result.ptr())->tp_name);
        throw py::error_already_set();
    }
    return PyFloat_AS_DOUBLE(result.ptr());
}

double ModuleRounding::through(const py::object &function, py::handle value, std::size_t places) const {
    return read_(function(value, py::int_(places)));
}

double ModuleRounding::operator()(double v, std::size_t places) const {
    py::object other = rounding_replacement();
    return other ? through(other, py::float_(v), places) : Rounding::operator()(v, places);
}

double ModuleRounding::whole(std::int64_t v) const {
    py::object other = rounding_replacement();
    return other ? through(other, py::int_(v), 0) : Rounding::whole(v);
}

double ModuleRounding::first_price(double v, std::size_t places) const {
    py::object other = rounding_replacement();
    return other ? through(other, first_price_, places) : Rounding::first_price(v, places);
}

py::object holding_value(py::handle code, const char *item) {
    return global("data_find")("코드", code, item);
}

void place_buy(const PlannedOrder &order) { place("buy", order); }
void place_sell(const PlannedOrder &order) { place("sell", order); }

} // namespace tavro::strategy
