// A planner's fault, raised in the host as the Python code of the plan would
// have raised it.
#pragma once

#include "module/host.hpp"
#include "strategy/core/plan_arithmetic.hpp"

#include <vector>

namespace tavro::strategy {

// The host's failures on a plan's arguments, by the index that a
// PlanFault::operand names.
using HostFailures = std::vector<py::error_already_set>;

// ZeroDivisionError, ValueError, OverflowError, NameError or the module's
// error with the host's own text; a failure on an argument as the host
// raised it.
[[noreturn]] void raise_plan_fault(const plan_error &failure, const HostFailures &operands = {});

// Runs one step of a plan's core, turning its fault into the host's exception.
template <class Step>
auto planned(Step &&step, const HostFailures &operands = {}) -> decltype(step()) {
    try {
        return step();
    } catch (const plan_error &failure) {
        raise_plan_fault(failure, operands);
    }
}

} // namespace tavro::strategy
