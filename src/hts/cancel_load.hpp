// The load step of a cancellation: it makes the HTS put the number of one
// open order into the "정정/취소" tab's order-number field, by way of the
// HTS's pop-up list of open orders. It reads nothing back; the caller reads
// the field and decides whether an order was loaded.
#pragma once

#include "module/host.hpp"

namespace tavro::hts {

class OrderNumberLoader {
public:
    // Bound to one cancellation call's mini-order window and the automation
    // layer's application object connected to the HTS.
    OrderNumberLoader(py::object mini_order, py::object hts_app);

    // Returns once it has clicked into the list "실시간미체결"; raises
    // "UI Fail: Reset Order" through error() after four passes without that
    // click. Failures to type into the order-number field, or of the
    // recovery's existence test, pass through unchanged.
    void operator()() const;

private:
    enum class Attempt { clicked, next_pass, recover };

    Attempt click_into_list() const;
    void recover() const;
    bool press_unfilled_button() const;
    py::object unfilled_list() const;

    py::object mini_order_;
    py::object hts_app_;
};

} // namespace tavro::hts
