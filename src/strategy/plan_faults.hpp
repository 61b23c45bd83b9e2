// A planner's arithmetic fault, raised in the host as the Python code of the
// plan would have raised it.
#pragma once

#include "module/host.hpp"
#include "strategy/core/plan_arithmetic.hpp"

namespace tavro::strategy {

// ZeroDivisionError, ValueError or OverflowError with the host's own text.
[[noreturn]] void raise_plan_fault(PlanFault fault);

// Runs one step of a plan's core, turning its fault into the host's exception.
template <class Step>
auto planned(Step &&step) -> decltype(step()) {
    try {
        return step();
    } catch (const plan_error &failure) {
        raise_plan_fault(failure.fault);
    }
}

} // namespace tavro::strategy
