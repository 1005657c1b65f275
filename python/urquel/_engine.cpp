// The Python binding of the engine: each function takes its points as a float64 numpy array (read in place
// when it is contiguous), writes the engine's results straight into new numpy arrays, and runs the engine
// with the GIL released, so that other Python threads go on meanwhile. An engine failure raises ValueError
// with the engine's message; a reason that the engine writes with status 0 (a law of the point-optimal
// inversion answered NaN) is returned beside the values, for the package to raise as an AccuracyWarning.
//
// Ctrl-C: the engine's host poll is installed from the main thread (install_poll, called on import), and
// only that thread ever calls it, between units of work and while it waits for its workers. The poll takes
// the GIL back for a moment and runs Python's pending signal handlers; an exception they raise
// (KeyboardInterrupt for SIGINT) is kept, the engine stops and fails "interrupted", and once it has returned
// the interrupt flag is cleared and the kept exception raised, so the engine is usable again at once. A call
// on another thread is not polled; it fails with KeyboardInterrupt only if an interrupt of the main thread
// stopped its loops as well.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <string>
#include <tuple>

#include "parallel/parallel.h"
#include "urquel.h"

namespace py = pybind11;

namespace {

using darray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using iarray = py::array_t<int, py::array::c_style>;

constexpr size_t kMsgLen = 512;

// The exception that the signal handlers raised inside the poll, until the engine call returns. Only the
// main thread (the one that installed the poll) writes or reads it, with the GIL held.
PyObject *g_kept_type = nullptr;
PyObject *g_kept_value = nullptr;
PyObject *g_kept_tb = nullptr;

int python_poll() {
    PyGILState_STATE st = PyGILState_Ensure();
    int stop = 0;
    if (g_kept_type == nullptr && PyErr_CheckSignals() != 0) {
        PyErr_Fetch(&g_kept_type, &g_kept_value, &g_kept_tb);
        stop = 1;
    }
    PyGILState_Release(st);
    return stop;
}

// Runs the engine call f() without the GIL; then raises what the poll kept, or the engine's failure. Returns
// what the engine wrote into its message buffer on success ('' for nearly every call).
template <class F>
std::string run(F &&f) {
    char msg[kMsgLen];
    std::memset(msg, 0, sizeof msg);
    int status;
    {
        py::gil_scoped_release nogil;
        status = f(msg);
    }
    if (g_kept_type != nullptr) {
        urq_clear_interrupt();
        PyErr_Restore(g_kept_type, g_kept_value, g_kept_tb);
        g_kept_type = g_kept_value = g_kept_tb = nullptr;
        throw py::error_already_set();
    }
    if (status != 0) {
        if (std::strcmp(msg, "interrupted") == 0) {
            PyErr_SetString(PyExc_KeyboardInterrupt, "the engine was interrupted");
            throw py::error_already_set();
        }
        throw py::value_error(msg[0] != '\0' ? msg : "the engine failed");
    }
    msg[kMsgLen - 1] = '\0';
    return std::string(msg);
}

// The points of a request: a 1-d contiguous float64 array of at most 2^31 - 1 elements.
int count(const darray &x, const char *name) {
    if (x.ndim() != 1) throw py::value_error(std::string(name) + " must be one-dimensional");
    if (x.size() > 2147483647) throw py::value_error(std::string(name) + " is too long");
    return static_cast<int>(x.size());
}

std::string brittle_text(int kind, int model, double c, double c0, double g0, int stat, int method) {
    const char *w = urq_brittle(kind, model, c, c0, g0, stat, method);
    return w != nullptr ? std::string(w) : std::string();
}

py::tuple dist(int kind, const darray &x, int model, double c, double c0, double g0, int stat, int method,
               int verified) {
    const int n = count(x, "x");
    darray out(n);
    int nbad = 0;
    urq_double_opts opts;
    urq_double_defaults(&opts);
    opts.verified = verified;
    const double *xp = x.data();
    double *op = out.mutable_data();
    run([&](char *msg) {
        return urq_dist(kind, n, xp, model, c, c0, g0, stat, method, nullptr, &opts, op, &nbad, msg, kMsgLen);
    });
    std::string w = verified ? std::string() : brittle_text(kind, model, c, c0, g0, stat, method);
    return py::make_tuple(out, nbad, w);
}

// The quantiles of lower-tail probabilities (upper < 0: urq_icdf) or of either tail on either scale
// (urq_icdf_tail), with F, 1 - F or their logarithms at them.
py::tuple quantiles(const darray &p, int upper, int logp, int model, double c, double c0, double g0, int stat,
                    int method, double tol, int verified) {
    const int n = count(p, "p");
    darray q(n), f(n);
    iarray it(n), conv(n);
    urq_double_opts opts;
    urq_double_defaults(&opts);
    opts.verified = verified;
    const double *pp = p.data();
    double *qp = q.mutable_data(), *fp = f.mutable_data();
    int *itp = it.mutable_data(), *cp = conv.mutable_data();
    run([&](char *msg) {
        return upper < 0 ? urq_icdf(n, pp, model, c, c0, g0, stat, method, tol, nullptr, &opts, qp, fp, itp, cp, msg,
                                    kMsgLen)
                         : urq_icdf_tail(n, pp, upper, logp, model, c, c0, g0, stat, method, tol, nullptr, &opts, qp,
                                         fp, itp, cp, msg, kMsgLen);
    });
    std::string w = verified ? std::string() : brittle_text(2, model, c, c0, g0, stat, method);
    return py::make_tuple(q, f, it, conv, w);
}

py::tuple icdf(const darray &p, int model, double c, double c0, double g0, int stat, int method, double tol,
               int verified) {
    return quantiles(p, -1, 0, model, c, c0, g0, stat, method, tol, verified);
}

py::tuple moments(int model, double c, double c0, double g0, int stat, int p) {
    if (p < 0) p = 0;
    darray m(p), e(p);
    double *mp = m.mutable_data(), *ep = e.mutable_data();
    run([&](char *msg) { return urq_moments(model, c, c0, g0, stat, p, mp, ep, msg, kMsgLen); });
    return py::make_tuple(m, e);
}

py::tuple adfmax(int kind, const darray &x, int model, double c, int stat) {
    const int n = count(x, "x");
    darray out(n), err(n);
    iarray status(n);
    std::vector<urq_double_rec> recs(static_cast<size_t>(n));
    const double *xp = x.data();
    double *op = out.mutable_data();
    run([&](char *msg) { return urq_adfmax(kind, n, xp, model, c, stat, nullptr, op, recs.data(), msg, kMsgLen); });
    double *ep = err.mutable_data();
    int *sp = status.mutable_data();
    for (int i = 0; i < n; ++i) {
        ep[i] = recs[static_cast<size_t>(i)].err;
        sp[i] = recs[static_cast<size_t>(i)].status;
    }
    return py::make_tuple(out, err, status);
}

// P(A - a B < b) at the points b (shifted 0), or at x = b + 1/2 the law (upper 0) or its upper tail
// (upper 1) directly; (values, the engine's status-0 reason or '').
py::tuple lincdf(const darray &b, double a, int model, double c, double cbar, int shifted, int upper) {
    const int n = count(b, shifted ? "x" : "q");
    darray out(n);
    const double *bp = b.data();
    double *op = out.mutable_data();
    std::string why = run([&](char *msg) {
        return shifted ? urq_lincdf_shifted(n, bp, a, model, c, cbar, upper, nullptr, op, msg, kMsgLen)
                       : urq_lincdf(n, bp, a, model, c, cbar, nullptr, op, msg, kMsgLen);
    });
    return py::make_tuple(out, why);
}

darray envelope(const darray &cbar, int model, double alpha) {
    const int n = count(cbar, "cbar");
    darray out(n);
    const double *cp = cbar.data();
    double *op = out.mutable_data();
    run([&](char *msg) { return urq_power_envelope(n, cp, model, alpha, nullptr, op, msg, kMsgLen); });
    return out;
}

py::tuple region(int type, std::tuple<double, double> par, double v0, const darray &brks, double c) {
    const int nb = count(brks, "breaks");
    double pv[2] = {std::get<0>(par), std::get<1>(par)};
    double prob = 0.0;
    urq_double_rec rec{};
    const double *bp = brks.data();
    run([&](char *msg) { return urq_region(type, pv, v0, nb, bp, c, nullptr, &prob, &rec, msg, kMsgLen); });
    return py::make_tuple(prob, rec.err, rec.status);
}

void check_args(int model, double c, double c0, double g0, int stat) {
    run([&](char *msg) { return urq_check_args(model, c, c0, g0, stat, msg, kMsgLen); });
}

}  // namespace

PYBIND11_MODULE(_engine, m) {
    m.doc() = "The urquel engine (internal: use the functions of the urquel package).";
    m.def("dist", &dist, "density (kind 1) or distribution function (kind 2) of S; (values, count, warning)");
    m.def("icdf", &icdf, "quantiles of S; (quantiles, F at them, iterations, converged, warning)");
    m.def("icdf_tail", &quantiles,
          "quantiles of S for masses of either tail (upper) given as probabilities or logarithms (logp); "
          "(quantiles, the mass at them on that scale, iterations, converged, warning)");
    m.def("moments", &moments, "E[S^k], k = 1..p, and their error estimates");
    m.def("adfmax", &adfmax, "density or distribution function of ADFmax; (values, errors, statuses)");
    m.def("lincdf", [](const darray &b, double a, int model, double c, double cbar) {
              return lincdf(b, a, model, c, cbar, 0, 0);
          },
          "P(A - a B < q), or P(B < q) for a = NaN; (values, the engine's reason for a NaN law or '')");
    m.def("lincdf_shifted", [](const darray &x, double a, int model, double c, double cbar, int upper) {
              return lincdf(x, a, model, c, cbar, 1, upper);
          },
          "P(A - a B + 1/2 < x) (upper 0) or P(A - a B + 1/2 > x) (upper 1), P(B < x) or P(B > x) for a = "
          "NaN; (values, the engine's reason for a NaN law or '')");
    m.def("envelope", &envelope, "the Gaussian power envelope");
    m.def("region", &region, "probability of a rejection region of case DK; (prob, error, status)");
    m.def("check_args", &check_args, "the engine's argument checks");
    m.def("brittle", &brittle_text, "the engine's warning for a fragile parameter region, or ''");
    m.def("automethod", &urq_automethod, "the method the driver chooses at one point");
    m.def("nworkers", &urq_nworkers, "the engine's worker count");
    m.def("set_nworkers", &urq_set_nworkers, "sets the engine's worker count");
    m.def("install_poll", []() { urq_set_host_poll(python_poll); },
          "makes the calling thread (the main thread) the one that polls for Ctrl-C");
    m.def("interrupted", &urq_interrupted, "whether the engine's interrupt flag is set");
}
