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
    }
    raise(PyExc_SystemError, "unknown plan fault");
}

} // namespace tavro::strategy
