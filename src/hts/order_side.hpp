// The two sides of an order, buy and sell. One order routine serves both;
// the tab of the mini-order window it works in, and every title and text of
// its confirmation dialog and its log lines that differ between the sides,
// come from here.
#pragma once

#include "hts/mini_order_controls.hpp"

namespace tavro::hts {

// Where the confirmation dialog shows the order: positions in its list of
// children, counted from the end.
struct ConfirmedOrderPositions {
    int name;
    int order_type;
    int quantity;
    int price;
};

struct OrderSide {
    const char *function;
    const OrderTab *tab;
    const char *order_button_failure;
    const char *dialog_title;
    const char *confirm_button;
    ConfirmedOrderPositions positions;
    const char *first_retry;
    const char *second_retry;
    const char *result_in_test_mode;
    const char *result_in_real_mode;
};

// The button that dismisses the confirmation dialog of either side.
inline constexpr const char *dismiss_button = "취소";

inline constexpr OrderSide buy_side{
    "buy",
    &mini_order_controls.buy,
    "UI FAIL: 매수(F9)",
    "해외주식 매수 주문확인",
    "매수확인",
    {-12, -15, -14, -9},
    "오류대응: 매수주문 우회실행 1차",
    "오류대응: 매수주문 우회실행 2차",
    " | 매수 주문 테스트 ",
    " | 매수 주문 ",
};

inline constexpr OrderSide sell_side{
    "sell",
    &mini_order_controls.sell,
    "UI FAIL: 매도(F12)",
    "해외주식 매도 주문확인",
    "매도확인",
    {-14, -12, -10, -11},
    "오류대응: 매도주문 우회실행 1차",
    "오류대응: 매도주문 우회실행 2차",
    " | 매도 주문 테스트 ",
    " | 매도 주문 ",
};

} // namespace tavro::hts
