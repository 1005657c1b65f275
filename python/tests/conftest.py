"""The suite runs on the package built into build/python/lib (sh python/install.sh), put first on the path,
and compares with the C library of the CMake build, build/liburquel.so, through ctypes."""
import ctypes
import os
import sys

import numpy as np
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIB = os.path.join(ROOT, "build", "python", "lib")
if os.path.isdir(LIB):
    sys.path.insert(0, LIB)
    os.environ["PYTHONPATH"] = os.pathsep.join([LIB] + [p for p in [os.environ.get("PYTHONPATH")] if p])

import urquel  # noqa: E402

# A small CI machine has 2 cores: two workers for every test that does not set its own count.
urquel.set_threads(2)

_d = ctypes.POINTER(ctypes.c_double)
_i = ctypes.POINTER(ctypes.c_int)


class CLib:
    """The C interface of build/liburquel.so, called with the arguments that the package passes."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        L = self.lib
        L.urq_dist.argtypes = [ctypes.c_int, ctypes.c_int, _d, ctypes.c_int, ctypes.c_double, ctypes.c_double,
                               ctypes.c_double, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, _d,
                               _i, ctypes.c_char_p, ctypes.c_size_t]
        L.urq_icdf.argtypes = [ctypes.c_int, _d, ctypes.c_int, ctypes.c_double, ctypes.c_double, ctypes.c_double,
                               ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_void_p, ctypes.c_void_p, _d,
                               _d, _i, _i, ctypes.c_char_p, ctypes.c_size_t]
        L.urq_moments.argtypes = [ctypes.c_int, ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_int,
                                  ctypes.c_int, _d, _d, ctypes.c_char_p, ctypes.c_size_t]
        L.urq_adfmax.argtypes = [ctypes.c_int, ctypes.c_int, _d, ctypes.c_int, ctypes.c_double, ctypes.c_int,
                                 ctypes.c_void_p, _d, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        L.urq_lincdf.argtypes = [ctypes.c_int, _d, ctypes.c_double, ctypes.c_int, ctypes.c_double, ctypes.c_double,
                                 ctypes.c_void_p, _d, ctypes.c_char_p, ctypes.c_size_t]
        L.urq_lincdf_shifted.argtypes = [ctypes.c_int, _d, ctypes.c_double, ctypes.c_int, ctypes.c_double,
                                         ctypes.c_double, ctypes.c_int, ctypes.c_void_p, _d, ctypes.c_char_p,
                                         ctypes.c_size_t]
        L.urq_power_envelope.argtypes = [ctypes.c_int, _d, ctypes.c_int, ctypes.c_double, ctypes.c_void_p, _d,
                                         ctypes.c_char_p, ctypes.c_size_t]
        L.urq_check_args.argtypes = [ctypes.c_int, ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_int,
                                     ctypes.c_char_p, ctypes.c_size_t]
        L.urq_brittle.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_double, ctypes.c_double,
                                  ctypes.c_int, ctypes.c_int]
        L.urq_brittle.restype = ctypes.c_char_p
        L.urq_region.argtypes = [ctypes.c_int, _d, ctypes.c_double, ctypes.c_int, _d, ctypes.c_double,
                                 ctypes.c_void_p, _d, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]

    @staticmethod
    def _arr(x):
        x = np.ascontiguousarray(x, dtype=float)
        return x, x.ctypes.data_as(_d)

    def _call(self, fn, *args):
        msg = ctypes.create_string_buffer(512)
        status = fn(*args, msg, 512)
        return status, msg.value.decode()

    def dist(self, kind, x, model, c, c0, g0, stat, method=0):
        x, xp = self._arr(x)
        out = np.empty(x.size)
        count = ctypes.c_int(0)
        st, msg = self._call(self.lib.urq_dist, kind, x.size, xp, model, c, c0, g0, stat, method, None, None,
                             out.ctypes.data_as(_d), ctypes.byref(count))
        return (out, count.value) if st == 0 else msg

    def icdf(self, p, model, c, c0, g0, stat, method=0, tol=1e-10):
        p, pp = self._arr(p)
        q, f = np.empty(p.size), np.empty(p.size)
        it, conv = (ctypes.c_int * p.size)(), (ctypes.c_int * p.size)()
        st, msg = self._call(self.lib.urq_icdf, p.size, pp, model, c, c0, g0, stat, method, tol, None, None,
                             q.ctypes.data_as(_d), f.ctypes.data_as(_d), it, conv)
        return (q, np.array(conv[:], dtype=bool)) if st == 0 else msg

    def moments(self, model, c, c0, g0, stat, p):
        m, e = np.empty(p), np.empty(p)
        st, msg = self._call(self.lib.urq_moments, model, c, c0, g0, stat, p, m.ctypes.data_as(_d),
                             e.ctypes.data_as(_d))
        return m if st == 0 else msg

    def adfmax(self, kind, x, model, c, stat):
        x, xp = self._arr(x)
        out = np.empty(x.size)
        recs = (ctypes.c_byte * (32 * max(1, x.size)))()  # urq_double_rec: a double and four ints
        st, msg = self._call(self.lib.urq_adfmax, kind, x.size, xp, model, c, stat, None, out.ctypes.data_as(_d),
                             ctypes.cast(recs, ctypes.c_void_p))
        return out if st == 0 else msg

    def lincdf(self, b, a, model, c, cbar):
        b, bp = self._arr(b)
        out = np.empty(b.size)
        st, msg = self._call(self.lib.urq_lincdf, b.size, bp, a, model, c, cbar, None, out.ctypes.data_as(_d))
        return out if st == 0 else msg

    def lincdf_shifted(self, x, a, model, c, cbar, upper, reason=False):
        """The values (with reason=True: and the message the engine wrote with status 0), or the failure's
        message."""
        x, xp = self._arr(x)
        out = np.empty(x.size)
        st, msg = self._call(self.lib.urq_lincdf_shifted, x.size, xp, a, model, c, cbar, upper, None,
                             out.ctypes.data_as(_d))
        if st != 0:
            return msg
        return (out, msg) if reason else out

    def envelope(self, cbar, model, alpha):
        cbar, cp = self._arr(cbar)
        out = np.empty(cbar.size)
        st, msg = self._call(self.lib.urq_power_envelope, cbar.size, cp, model, alpha, None, out.ctypes.data_as(_d))
        return out if st == 0 else msg

    def region(self, type_, par, v0, brks, c):
        par, pp = self._arr(par)
        brks, bp = self._arr(brks)
        prob = ctypes.c_double(0)
        recs = (ctypes.c_byte * 32)()
        st, msg = self._call(self.lib.urq_region, type_, pp, v0, brks.size, bp, c, None, ctypes.byref(prob),
                             ctypes.cast(recs, ctypes.c_void_p))
        return prob.value if st == 0 else msg

    def check_args(self, model, c, c0, g0, stat):
        st, msg = self._call(self.lib.urq_check_args, model, c, c0, g0, stat)
        return msg if st else None

    def brittle(self, kind, model, c, c0, g0, stat, method=0):
        w = self.lib.urq_brittle(kind, model, c, c0, g0, stat, method)
        return w.decode() if w else ""


@pytest.fixture(scope="session")
def clib():
    path = os.path.join(ROOT, "build", "liburquel.so")
    if not os.path.exists(path):
        pytest.skip("build/liburquel.so is missing: build the engine with CMake first (sh scripts/test does)")
    return CLib(path)
