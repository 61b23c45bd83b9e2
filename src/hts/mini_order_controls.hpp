// `MiniOrderControls`: the control map of the mini-order window
// "[2102] 해외주식 미니주문": its tab strip and three tabs and, per tab, the
// controls the module reads or works.
//
// Identifiers made of a class name and a position ("edit5", "AfxWnd1119") are
// resolved by the automation layer among the controls the window holds at that
// moment, so the selected tab decides which control they name: "edit5" is the
// buy tab's order-type box but the sell tab's symbol field. Use an identifier
// only with its tab selected (hts::select_tab).
#pragma once

#include <array>

namespace tavro::hts {

// The fields of one order tab.
struct OrderFormFields {
    const char *account; // shows the account with "*" and "-"; never written
    const char *symbol;
    const char *order_type;
    const char *quantity; // may show thousands commas
    const char *price;    // may show thousands commas
};

struct OrderTab {
    const char *text;
    const char *failure; // raised when the tab does not become the selected one
    OrderFormFields fields;
    const char *order_button;
    const char *order_button_text;
    const char *auto_price_box;         // by title; must end unticked
    const char *auto_whole_holding_box; // by title; the sell tab's alone (nullptr on the buy tab)
    std::array<const char *, 4> field_labels;
};

struct CancelTab {
    const char *text;
    const char *failure;
    std::array<const char *, 4> field_labels;
    const char *order_number;    // "0" while no order is loaded
    const char *unfilled_button; // by title; opens the pop-up list of open orders
    const char *cancel_button;   // by title
};

struct MiniOrderControls {
    const char *tab_strip;
    OrderTab buy;
    OrderTab sell;
    CancelTab cancel;
    const char *field_labels_text; // every tab's four labels, joined in order
    const char *currency_label;    // the buy tab's; "(USD)" while it trades in US dollars
    const char *us_dollars;
    const char *symbol_outside_us_dollars; // the buy tab's symbol field while the label reads otherwise
};

inline constexpr MiniOrderControls mini_order_controls{
    "TabControl",
    {
        "매수",
        "UI FAIL: BUY TAB",
        {"edit2", "edit4", "edit5", "edit7", "edit6"},
        "Button17",
        "매수(F9)",
        "자동(현재가)",
        nullptr,
        {"AfxWnd1112", "AfxWnd1119", "AfxWnd1120", "AfxWnd1121"},
    },
    {
        "매도",
        "UI FAIL: SELL TAB",
        {"edit2", "edit5", "edit6", "edit8", "edit7"},
        "Button17",
        "매도(F12)",
        "자동(현재가)",
        "자동(잔고 100%)",
        {"AfxWnd1112", "AfxWnd1123", "AfxWnd1124", "AfxWnd1125"},
    },
    {
        "정정/취소",
        "UI FAIL: Rev TAB",
        {"AfxWnd1109", "AfxWnd1118", "AfxWnd1119", "AfxWnd1120"},
        "AfxWnd11025",
        "미",
        "취소(F8)",
    },
    "가격수량종류종목",
    "AfxWnd11018",
    "(USD)",
    "edit3",
};

} // namespace tavro::hts
