"""Figures of the binding: two Python threads computing at once against one after the other (the engine at
one worker, so that the speed-up is the GIL's release alone), and the delay from SIGINT to
KeyboardInterrupt during a long call of the single integral (two workers). The delay is the poll's interval
(100 ms) plus the unit of work that is running when the signal comes: it depends on the method (the
double integral's batch of points has coarser units than the single integral or the contour method).

Run: /usr/bin/python3 python/bench/bench_threads.py   (after sh python/install.sh)
"""
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np

import urquel

X = np.linspace(-4.0, 1.0, 24)


def work():
    return urquel.adf("DU", c=-5.0, method="double").cdf(X)


def threads(reps=5):
    old = urquel.set_threads(1)
    work()
    serial, parallel = [], []
    for _ in range(reps):
        t0 = time.perf_counter()
        work()
        work()
        serial.append(time.perf_counter() - t0)
        ts = [threading.Thread(target=work) for _ in range(2)]
        t0 = time.perf_counter()
        for t in ts:
            t.start()
        for t in ts:
            t.join()
        parallel.append(time.perf_counter() - t0)
    urquel.set_threads(old)
    s, p = np.median(serial), np.median(parallel)
    print("two requests, one worker each: one after the other %.3f s, two threads at once %.3f s (%.2fx)"
          % (s, p, s / p))


CHILD = """
import sys, time
import numpy as np, urquel
urquel.set_threads(2)
print("ready", flush=True)
try:
    urquel.adf("DU", c=-5.0, method="single").cdf(np.linspace(-4.0, 1.0, 40000))
except KeyboardInterrupt:
    print(time.perf_counter(), flush=True)
"""


def interrupt(reps=5):
    delays = []
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    for _ in range(reps):
        p = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True, env=env)
        p.stdout.readline()
        time.sleep(0.5)
        sent = time.perf_counter()
        p.send_signal(signal.SIGINT)
        delays.append(float(p.stdout.readline()) - sent)
        p.wait()
    print("SIGINT to KeyboardInterrupt: median %.3f s, largest %.3f s (%d runs)" %
          (np.median(delays), max(delays), reps))


if __name__ == "__main__":
    threads()
    interrupt()
