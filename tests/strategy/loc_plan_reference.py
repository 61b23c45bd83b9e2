"""The LOC averaging planner's steps written in plain Python, for comparing
the module against them (tests) and timing it against them (bench). The
balance lookup, the rounding, the log and the orders are reached through
`host`, as the module reaches its own attributes."""

SKIP = " | 매수 진행률 100% 초과, 매수 주문 Skip"
PAST_HALF = " | 매수 진행률 50% 초과, LOC평단매수 주문량 2배 적용"
SPLIT = " | Split 매수, LOC평단매수 주문량 2배 적용"


def reference_tavro(host, anum, code, total_seed, split, profit, loc, type):
    cents = lambda v: host.zel_round(v, 2)
    shares = lambda v: int(host.zel_round(v, 0))
    host.info("----------")
    if host.data_find("코드", code, "매입가") is None:
        host.info(code + " | 잔고 없음")
        return None, None
    average = float(host.data_find("코드", code, "매입가"))
    full_code = host.data_find("코드", code, "종목명")
    quantity = int(host.data_find("코드", code, "보유량"))
    price = cents(host.data_find("코드", code, "현재가"))

    returns = round((price / average - 1.0) * 100, 1)
    progress = host.zel_round(average * quantity / total_seed * 100, 1)
    host.info(code + " | 현재가 " + str(price) + " | 평단 " + str(average) + " | 목표 " + profit + "%"
              + " | 진행률 " + str(progress) + "%" + " | 수익율 " + str(returns) + "%")

    if "/" in profit:
        p, q, r = map(float, profit.split("/"))
        split_qty = shares(quantity * (r / 100))
        sell_qty = quantity - split_qty
        sell_price, split_price = cents(average * (1.0 + p / 100)), cents(average * (1.0 + q / 100))
    else:
        sell_qty, sell_price = quantity, cents(average * (1.0 + float(profit) / 100))
        split_qty = split_price = 0

    big = cents(min(price * 1.15, average * (1.1 if type == "V1.0" else 1.05)))
    small = cents(min(price * 1.15, average))
    if loc == "AFTER지정":
        if price > sell_price:
            sell_price = cents(price)
        if price > split_price:
            split_price = cents(price)
    elif loc == "LOC" and big >= sell_price:
        big = cents(sell_price - 0.01)

    small_qty, big_qty = shares(total_seed / split / small), shares(total_seed / split / big)
    note = None
    if type in ("V1.0", "V2.0", "Split") and progress >= 100:
        big_qty = small_qty = 0
        note = SKIP
    elif type == "V2.0" and progress >= 50 or type == "Split":
        big_qty, small_qty = 0, shares(2 * total_seed / split / small)
        note = SPLIT if type == "Split" else PAST_HALF
    if note:
        host.info(code + note)

    host.sell(anum, code, sell_qty, sell_price, loc, full_code)
    host.sell(anum, code, split_qty, split_price, loc, full_code)
    host.buy(anum, code, big_qty, big, "LOC", full_code)
    host.buy(anum, code, small_qty, small, "LOC", full_code)
    return returns, progress
