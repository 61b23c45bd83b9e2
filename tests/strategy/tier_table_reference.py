"""The steps of make_table written in plain Python, computing the even plans
through evaluated texts, for comparing the module against them (tests) and
timing it against them (bench).

The names that the steps look up at call time (zel, zel_round, info, error,
time_is, data_find, buy, sell, lock) are this module's globals; `install`
sets them.
"""

import builtins

SEVEN_TIERS = {
    # tier: (buy factor on the previous price, share divisor, share halved)
    "prices": [95, 95, 93, 93, 85, 80],
    "shares": [(6, False)] * 5 + [(6, True)] * 2,
}
THIRTEEN_TIERS = {
    "prices": [98, 98, 97.5, 97.5, 97, 97, 96.5, 96.5, 93.5, 93.5, 90.5, 90.5],
    "shares": [(6, False)] + [(12, False)] * 8 + [(24, False)] * 4,
}


def install(**names):
    globals().update(names)


def fixed_plan(kind, total_input, t1_avg):
    """The rows of "7 Tier" or "13 Tier", the tier-1 share and the first row
    of the pool whose rows sell together at the tier-4 price."""
    table = SEVEN_TIERS if kind == "7 Tier" else THIRTEEN_TIERS
    count = len(table["shares"])
    avg = [t1_avg]
    for factor in table["prices"]:
        avg.append(zel_round(avg[-1] * factor / 100, 2))
    share = []
    for divisor, halved in table["shares"]:
        share.append(total_input / divisor / 2 if halved else total_input / divisor)
    qty = [int(zel_round(share[k] / avg[k], 0)) for k in range(count)]
    cum = [qty[0]]
    for k in range(1, count):
        cum.append(qty[k] + cum[k - 1])
    # each row's sell price, as the row is built: tier 1 always sells 6 %
    # above t1_avg; the rest by the plan
    if kind == "7 Tier":
        sells = [None, lambda: zel_round(t1_avg, 2), lambda: avg[1], lambda: avg[2]] + [lambda: avg[3]] * 3
        pool = 4
    else:
        sells = [None] + [lambda k=k, f=f: zel_round(avg[k] * f / 100, 2)
                          for k, f in ((1, 103.5), (2, 103.5), (3, 105.5), (4, 105.5))] + [lambda: avg[3]] * 8
        pool = 5
    sells[0] = lambda: zel_round(t1_avg * 106 / 100, 2)
    rows = []
    for k in range(count):
        sell = sells[k]()
        target = int(zel_round(sum(qty[pool:k + 1]) if k >= pool else qty[k], 0))
        nxt = (avg[k + 1], qty[k + 1]) if k + 1 < count else (0, 0)
        rows.append([cum[k], "%d티어" % (k + 1), sell, target, nxt[0], nxt[1]])
    t_list = list(rows)
    zel.t1 = rows[0]
    return t_list, share[0], pool


def even_plan(kind, total_input, t1_avg):
    if kind == "50 Tier":
        param1, param2, param3 = 50, 1.5, 2.5
    elif kind == "70 Tier":
        param1, param2, param3 = 70, 1.0, 3.0
    else:
        param1, param2, param3 = kind.split("/")
        param1 = int(param1)
        param2 = float(param2)
        param3 = float(param3)
    zel.t1_avg = t1_avg
    for i in range(2, param1 + 1):
        setattr(zel, "t" + str(i) + "_avg", eval("zel.t" + str(i - 1) + "_avg*(100-" + str(param2) + ")/100"))
        setattr(zel, "t" + str(i) + "_avg", eval("zel_round(zel.t" + str(i) + "_avg, 2)"))
    for i in range(1, param1 + 1):
        setattr(zel, "t" + str(i) + "_share", total_input / param1)
    for i in range(1, param1 + 1):
        setattr(zel, "t" + str(i) + "_qty", eval("zel.t" + str(i) + "_share/zel.t" + str(i) + "_avg"))
        setattr(zel, "t" + str(i) + "_qty", eval("zel_round(zel.t" + str(i) + "_qty, 0)"))
        setattr(zel, "t" + str(i) + "_qty", eval("int(zel.t" + str(i) + "_qty)"))
    for i in range(1, param1 + 1):
        setattr(zel, "t" + str(i) + "_sell_target", eval("zel.t" + str(i) + "_avg*(100+" + str(param3) + ")/100"))
        setattr(zel, "t" + str(i) + "_sell_target", eval("zel_round(zel.t" + str(i) + "_sell_target, 2)"))
    zel.t1_cum = zel.t1_qty
    for i in range(2, param1 + 1):
        setattr(zel, "t" + str(i) + "_cum", eval("zel.t" + str(i) + "_qty + zel.t" + str(i - 1) + "_cum"))
        setattr(zel, "t" + str(i) + "_cum", eval("int(zel.t" + str(i) + "_cum)"))
    for i in range(1, param1 + 1):
        s = str(i)
        if i == param1:
            text = "[zel.t" + s + "_cum, '" + s + "티어', zel.t" + s + "_sell_target, zel.t" + s + "_qty, 0, 0]"
        else:
            n = str(i + 1)
            text = ("[zel.t" + s + "_cum, '" + s + "티어', zel.t" + s + "_sell_target, zel.t" + s + "_qty, zel.t"
                    + n + "_avg, zel.t" + n + "_qty]")
        setattr(zel, "t" + s, eval(text))
    t_list = []
    for i in range(1, param1 + 1):
        eval("t_list.append(zel.t" + str(i) + ")")
    t1_share = zel.t1_share
    for row in t_list:
        builtins.print(row)
    return t_list, t1_share, len(t_list)


def make_table(parent, anum, code, total_input, t1_avg, now_qty, now_price, kind):
    try:
        now_price = zel_round(now_price, 2)
    except Exception:
        pass
    if code != "LETMEKNOW":
        info("사용자 설정: " + str(code) + " 투자금은 " + str(total_input) + " 1티어 매입가는 " + str(t1_avg) + "입니다.")
        info("자동매매 기준은 " + str(kind) + "입니다.")
    if kind == "7 Tier" or kind == "13 Tier":
        t_list, t1_share, pool = fixed_plan(kind, total_input, t1_avg)
    else:
        t_list, t1_share, pool = even_plan(kind, total_input, t1_avg)

    t_qty_list = ""
    for row in t_list:
        t_qty_list += str(row[0]) + "  "
    if code == "LETMEKNOW":
        return t_qty_list, zel.t1[0]

    now_tier = None
    for n in range(len(t_list)):
        if t_list[n][0] >= now_qty:
            now_tier = t_list[n]
            diff_qty = int(now_tier[0] - now_qty)
            info(str(code) + " 현재 " + now_tier[1] + "이며, 현재가 " + str(now_price) + " USD 입니다.")
            if diff_qty > 0:
                info("현재 보유량은 " + str(int(now_qty)) + "개이며 티어 기준 대비 " + str(diff_qty) + "개 모자랍니다.")
            break
    if now_tier is None:
        error(str(code) + " 종목의 티어별 누적수량입니다.\n\n" + t_qty_list + "\n\n투자금과 1티어 매입가를 확인해주세요.")
    order_type = time_is()[2]

    def order(side, qty, price):
        full_code = data_find("코드", code, "종목명")
        side(anum, code, qty, price, order_type, full_code)

    price_index = now_tier[2] - zel_round((now_tier[2] - now_tier[4]) / 2, 2)
    if now_tier[1] == "1티어" and now_price >= now_tier[2]:
        now_type = "1티어_갱신_END_NOMATCH"
        info("1티어 " + str(t1_avg) + "달러에서 " + str(now_tier[2]) + "달러로 갱신")
        parent.root.ids.sm.get_screen("CLASS_SCREEN_2").ids.orvane_unit_price.text = str(now_tier[2])
        parent.orv_save()
        new_qty = int(zel_round(t1_share / now_tier[2], 0))
        delta_qty = int(now_tier[0] - new_qty)
        info("1티어 갱신으로 인한 잔고량 차이는 " + str(delta_qty) + "개이며, 기존 1티어 가격으로 매도하여 잔고량을 맞춥니다.")
        if delta_qty - diff_qty > 0:
            order(sell, int(delta_qty - diff_qty), float(t1_avg))
    elif now_price >= price_index:
        now_type = "매도_" + time_is()[2]
        if now_tier[1] != "1티어":
            order(sell, int(now_tier[3] - diff_qty), now_tier[2])
    else:
        now_type = "매수_" + time_is()[2]
        if n + 1 < len(t_list):
            order(buy, int(now_tier[5] + diff_qty), now_tier[4])

    if n - 2 > 0 and now_price > t_list[n - 1][2] and n - 2 < pool:
        bb_now_tier = t_list[n - 2]
        order(sell, int(bb_now_tier[3]), bb_now_tier[2])
    if n - 1 > 0 and now_price > now_tier[2] and n - 1 < pool:
        b_now_tier = t_list[n - 1]
        order(sell, int(b_now_tier[3]), b_now_tier[2])
    if n + 1 < len(t_list) and now_price < now_tier[4]:
        n_now_tier = t_list[n + 1]
        order(buy, int(n_now_tier[5]), n_now_tier[4])
    if n + 2 < len(t_list) and now_price < t_list[n + 1][4]:
        nn_now_tier = t_list[n + 2]
        order(buy, int(nn_now_tier[5]), nn_now_tier[4])

    if lock == True:  # noqa: E712 - the order mode is compared with True
        before = [0, 0, 0, 0, 0, 0, 0]
    else:
        before = [code, now_tier[2], now_tier[0], now_tier[4], now_type, total_input, t1_avg]
    return now_tier, before, diff_qty
