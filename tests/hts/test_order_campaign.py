"""A seeded campaign of orders on one simulated HTS, with its faults, lags and
notices switched on at random (see order_campaign): orders are booked only in
real order mode, only as requested, at most once, and never by a later call."""

import pytest

from order_campaign import Campaign

ORDERS = 300
SEEDS = [20240917, 7]


@pytest.mark.parametrize("seed", SEEDS)
def test_orders_are_booked_only_as_requested_and_by_their_own_call(tavro, monkeypatch, seed):
    monkeypatch.setattr(tavro, "lock", True, raising=False)  # restored after the campaign

    campaign = Campaign(tavro, seed, lambda sleep: monkeypatch.setattr(tavro, "sleep", sleep)).run(ORDERS)

    print("\nseed %d: %s" % (seed, campaign.report()))
    assert campaign.violations == []
    assert campaign.counts["booked"] and campaign.counts["dismissed in test mode"]
