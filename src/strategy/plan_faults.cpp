#include "strategy/plan_faults.hpp"

namespace tavro::strategy {

namespace {

[[noreturn]] void raise(PyObject *type, const char *message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

} // namespace

void raise_plan_fault(PlanFault fault) {
    switch (fault) {
    case PlanFault::float_division_by_zero:
        raise(PyExc_ZeroDivisionError, "float division by zero");
    case PlanFault::whole_division_by_zero:
        raise(PyExc_ZeroDivisionError, "division by zero");
    case PlanFault::nan_quantity:
        raise(PyExc_ValueError, "cannot convert float NaN to integer");
    case PlanFault::infinite_quantity:
        raise(PyExc_OverflowError, "cannot convert float infinity to integer");
    case PlanFault::negative_number:
        break;
    }
    const char *message = "Negative Number is not available";
    global("error")(message);
    // A replaced `error` that returns still may not let the plan go on with
    // a number it cannot round.
    raise(PyExc_Exception, message);
}

} // namespace tavro::strategy
