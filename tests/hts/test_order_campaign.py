"""A seeded campaign of orders on one simulated HTS, with its faults, every
lag of a busy machine and notices switched on at random, and the host's
other calls between orders (see order_campaign): orders are booked only in
real order mode, only as requested, at most once, never by a later call,
and a balance that returns holds its account's table."""

import pytest

from order_campaign import Campaign

ORDERS = 100
SEEDS = [20240917, 7]


@pytest.mark.parametrize("seed", SEEDS)
def test_orders_are_booked_only_as_requested_and_by_their_own_call(tavro, monkeypatch, seed):
    # restored after the campaign: the order mode and the module's order
    # functions, which the campaign wraps to judge every call
    monkeypatch.setattr(tavro, "lock", True, raising=False)
    for name in ("buy", "sell"):
        monkeypatch.setattr(tavro, name, getattr(tavro, name))
    monkeypatch.setattr(tavro, "data_set", getattr(tavro, "data_set", None), raising=False)
    if tavro.data_set is None:  # none before: none after
        monkeypatch.delattr(tavro, "data_set")

    campaign = Campaign(tavro, seed, lambda sleep: monkeypatch.setattr(tavro, "sleep", sleep)).run(ORDERS)

    print("\nseed %d: %s" % (seed, campaign.report()))
    assert campaign.violations == []
    assert campaign.counts["booked"] and campaign.counts["dismissed in test mode"]
