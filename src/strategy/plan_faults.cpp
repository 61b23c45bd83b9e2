/*
 * Maps the arithmetic fault that planned() catches to a Python exception type and message.
 */
#include "strategy/plan_faults.hpp"

namespace tavro::strategy {

void raise_plan_fault(PlanFault fault) {
    switch (fault) {
    case PlanFault::float_division_by_zero:
        raise_error(PyExc_ZeroDivisionError, "float division by zero");
    case PlanFault::whole_division_by_zero:
        raise_error(PyExc_ZeroDivisionError, "division by zero");
    case PlanFault::nan_quantity:
        raise_error(PyExc_ValueError, "cannot convert float NaN to integer");
    case PlanFault::infinite_quantity:
        raise_error(PyExc_OverflowError, "cannot convert float infinity to integer");
    }
    // Reached only when the fault matches no case above; a [[noreturn]] function must not run off
    // its end.
    raise_error(PyExc_SystemError, "unknown plan fault");
}

} // namespace tavro::strategy
