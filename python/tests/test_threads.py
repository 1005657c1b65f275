"""The GIL is released while the engine computes, Ctrl-C stops a long computation within the poll's
interval and leaves the engine usable, and the worker count is the engine's."""
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np

import urquel

# A request of about half a second with one worker: the distribution function of case DU at c = -5 by the
# double integral.
X = np.linspace(-4.0, 1.0, 12)


def work():
    return urquel.adf("DU", c=-5.0, method="double").cdf(X)


def test_two_threads_compute_at_once():
    old = urquel.set_threads(1)
    try:
        work()  # caches warm
        t0 = time.perf_counter()
        serial = [work(), work()]
        t_serial = time.perf_counter() - t0
        out = [None, None]

        def run(i):
            out[i] = work()

        threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
        t0 = time.perf_counter()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        t_parallel = time.perf_counter() - t0
    finally:
        urquel.set_threads(old)
    assert all(np.array_equal(o, serial[0]) for o in out + serial[1:])
    # two cores: about half the serial time; 0.8 leaves room for a loaded machine
    assert t_parallel < 0.8 * t_serial, (t_parallel, t_serial)


def test_point_optimal_tails_from_two_threads_are_the_serial_values():
    # the upper tail and its quantile search release the GIL too; concurrent callers on cold caches
    # (a law not asked before in this process) give the serial values bit for bit
    q = np.array([5.0, 60.0, 900.0])
    out = [None, None]

    def run(i):
        d = urquel.pt("DG", cbar=-11.5, c=-1.5)
        out[i] = (d.sf(q), d.isf([1e-30]))

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    d = urquel.pt("DG", cbar=-11.5, c=-1.5)
    serial = (d.sf(q), d.isf([1e-30]))
    for o in out:
        assert np.array_equal(o[0], serial[0]) and np.array_equal(o[1], serial[1])


CHILD = textwrap.dedent("""
    import sys, time
    sys.path.insert(0, %r)
    import numpy as np, urquel
    urquel.set_threads(2)
    print("ready", flush=True)
    t0 = time.perf_counter()
    try:
        # a named method evaluates every point exactly (the automatic one would interpolate so many)
        urquel.adf("DU", c=-5.0, method="single").cdf(np.linspace(-4.0, 1.0, 40000))
        print("finished", flush=True)
    except KeyboardInterrupt:
        t1 = time.perf_counter()
        print("interrupted %%.3f" %% t1, flush=True)
    v = urquel.adf("DU").cdf(-2.86)
    print("after %%.12f" %% v, flush=True)
""")


def test_ctrl_c_interrupts_and_the_engine_recovers():
    lib = os.path.join(os.path.dirname(urquel.__file__), "..")
    proc = subprocess.Popen([sys.executable, "-c", CHILD % os.path.abspath(lib)], stdout=subprocess.PIPE,
                            text=True)
    try:
        assert proc.stdout.readline().strip() == "ready"
        time.sleep(1.0)  # inside the long call (about two minutes on two workers)
        sent = time.perf_counter()
        proc.send_signal(signal.SIGINT)
        line = proc.stdout.readline().split()
        assert line[0] == "interrupted", line
        # perf_counter is the same monotonic clock in both processes
        assert float(line[1]) - sent < 1.0
        after = proc.stdout.readline().split()
        assert after[0] == "after" and float(after[1]) == float("%.12f" % urquel.adf("DU").cdf(-2.86))
    finally:
        proc.kill()
        proc.wait()


def test_set_threads():
    old = urquel.set_threads(3)
    try:
        assert urquel.set_threads() == 3
        for bad in (0, -1, 1.5, "2"):
            try:
                urquel.set_threads(bad)
            except ValueError:
                pass
            else:
                raise AssertionError(bad)
    finally:
        urquel.set_threads(old)


def test_worker_count_from_the_environment():
    code = "import sys; sys.path.insert(0, %r); import urquel; print(urquel.set_threads())" % \
        os.path.abspath(os.path.join(os.path.dirname(urquel.__file__), ".."))
    env = dict(os.environ, URQ_NTHREADS="3")
    env.pop("OMP_THREAD_LIMIT", None)
    assert subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True).stdout.strip() == "3"
