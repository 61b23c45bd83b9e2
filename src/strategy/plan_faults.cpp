#include "strategy/plan_faults.hpp"

namespace tavro::strategy {

void raise_plan_fault(const plan_error &failure, const HostFailures &operands) {
    switch (failure.fault) {
    case PlanFault::float_division_by_zero:
        raise_error(PyExc_ZeroDivisionError, "float division by zero");
    case PlanFault::whole_division_by_zero:
        raise_error(PyExc_ZeroDivisionError, "division by zero");
    case PlanFault::nan_quantity:
        raise_error(PyExc_ValueError, "cannot convert float NaN to integer");
    case PlanFault::infinite_quantity:
        raise_error(PyExc_OverflowError, "cannot convert float infinity to integer");
    case PlanFault::quantity_range:
        raise_error(PyExc_OverflowError, "tier quantity too large");
    case PlanFault::negative:
        // zel_round's own report, through the module's error.
        error("Negative Number is not available");
    case PlanFault::names_inf:
        raise_error(PyExc_NameError, "name 'inf' is not defined");
    case PlanFault::names_nan:
        raise_error(PyExc_NameError, "name 'nan' is not defined");
    case PlanFault::operand:
        if (failure.operand >= 0 && static_cast<std::size_t>(failure.operand) < operands.size())
            throw operands[static_cast<std::size_t>(failure.operand)];
        break;
    }
    raise_error(PyExc_SystemError, "unknown plan fault");
}

} // namespace tavro::strategy
