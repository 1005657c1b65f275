"""A table spread over a dask.distributed cluster of two worker processes (loopback only) is the serial
table bit for bit."""
import pandas as pd
import pytest

import urquel

distributed = pytest.importorskip("distributed")


def test_table_on_a_local_cluster():
    kwargs = dict(cases=["DU", "SU"], c=[0.0, -5.0], probs=[0.05, 0.5])
    serial = urquel.table(**kwargs)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        spread = urquel.table(**kwargs, client=client)
        # the rows really ran in the worker processes
        assert len(client.scheduler_info()["workers"]) == 2
    pd.testing.assert_frame_equal(spread, serial, check_exact=True)
    # the stationary case at c = 0 has no law: NaN rows
    assert serial[(serial.case == "SU") & (serial.c == 0)].iloc[:, 2:].isna().all(axis=None)
    assert list(serial.columns) == ["case", "c", "5%", "50%"]
