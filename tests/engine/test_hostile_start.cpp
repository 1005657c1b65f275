// Hostile inputs at the exported entry points of the fixed and stationary start: urq_ncG, urq_ncG_S,
// urq_qpieces and urq_Pkap with NaN, ±Inf, ±0, huge and tiny magnitudes, out-of-range integers (model,
// rule order, the tunable URQ_NLNC), null pointers for every pointer argument. None of them reports a
// failure; each must give a defined value (NaN for what it cannot compute, finite values for ordinary
// arguments), write only its own outputs (guard.h canaries) and return (their loops are bounded by the at
// most 256 nodes of the noncentral rule and the rule orders 1..4096); each draw runs in a forked child with
// a time limit (hostile.h). Inputs come from the fixed seed of hostile.h; each test prints how many it tried.
#include "urquel.h"

#include "hostile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace {

using namespace hostile;

// Half the time a hostile value, else an ordinary one, so that ordinary and hostile arguments meet in
// every combination.
double mix(Draw &d, double lo, double hi) { return d.pick(2) ? d.dbl() : d.moderate(lo, hi); }
cd mixc(Draw &d, double lo, double hi) { return {mix(d, lo, hi), mix(d, lo, hi)}; }
int mixi(Draw &d, int lo, int hi) { return d.pick(2) ? d.integer() : d.small(lo, hi); }

bool finite(cd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }
bool ordinary(double x, double lim) { return std::isfinite(x) && std::fabs(x) <= lim; }
bool ordinary(cd z, double lim) { return ordinary(z.real(), lim) && ordinary(z.imag(), lim); }
bool nan_c(cd z) { return std::isnan(z.real()) && std::isnan(z.imag()); }

struct NlncScope {
    int saved = URQ_NLNC;
    ~NlncScope() { URQ_NLNC = saved; }
};

TEST(HostileStart, NoncentralG) {
    expect_isolated("urq_ncG, urq_ncG_S", 120, [](Report &rep) {
        NlncScope keep;
        Draw d(60);
        Tally tally("urq_ncG, urq_ncG_S");
        for (int k = 0; k < 4000; ++k) {
            URQ_NLNC = k % 7 == 0 ? mixi(d, 1, 128) : 40;
            const cd z = mixc(d, -5, 50), s = mixc(d, -3, 5), p = mixc(d, -20, 20), r = mixc(d, -20, 20);
            const int form = mixi(d, 0, 1);
            const std::string what = "urq_ncG_S(" + show(z) + ", " + show(s) + ", " + show(p) + ", " + show(r) +
                                     ", " + std::to_string(form) + "), URQ_NLNC " + std::to_string(URQ_NLNC);
            guard::Array<double> ls(1);
            const cd m = urq_ncG_S(z, s, p, r, form, ls.data());
            rep.require(ls.intact() && !ls.untouched(0), what + ": log scale overrun or not written");
            const cd g = urq_ncG(z, s, p, r, form);
            const cd m0 = urq_ncG_S(z, s, p, r, form, nullptr);  // the log scale is optional
            rep.require(m0 == m || (std::isnan(m0.real()) && std::isnan(m.real())), what + ": null log scale");
            // Every argument ordinary (s away from 0, where the integral diverges): a finite mantissa and
            // log scale whatever the base order; the value itself may overflow.
            if (ordinary(z, 50) && ordinary(s, 5) && std::abs(s) >= 1e-3 && ordinary(p, 20) && ordinary(r, 20))
                rep.require(finite(m) && std::isfinite(ls[0]), what + " = " + show(m) + " e^" + show(ls[0]));
            if (!finite(z) || !finite(s) || !finite(p) || !finite(r))
                rep.require(nan_c(m) && std::isnan(ls[0]) && std::isnan(g.real()), what + ": not NaN");
            tally.add(3);
        }
    });
}

TEST(HostileStart, NoncentralGWithAbsurdBaseOrder) {
    // URQ_NLNC is a host's tunable: any int gives a defined, finite value for ordinary arguments.
    NlncScope keep;
    for (int nl : kHostileInts) {
        URQ_NLNC = nl;
        for (int form : {0, 1}) {
            const cd g = urq_ncG(cd(0.4, 0.1), cd(1.2, -0.2), cd(0.5, 0.3), cd(2.0, -0.4), form);
            EXPECT_TRUE(finite(g)) << "URQ_NLNC " << nl << " form " << form << ": " << show(g);
        }
    }
}

TEST(HostileStart, Qpieces) {
    expect_isolated("urq_qpieces", 120, [](Report &rep) {
        Draw d(61);
        Tally tally("urq_qpieces");
        for (int k = 0; k < 3000; ++k) {
            const int model = d.pick(2) ? d.small(2, 3) : mixi(d, -5, 5);
            const double c = mix(d, -50, 5), g = d.pick(2) ? mix(d, -3, 3) : 0.0;
            const cd t = mixc(d, -50, 50), p = mixc(d, -5, 5), r = mixc(d, -5, 5);
            const int record = mixi(d, 0, 1);
            const std::string what = "urq_qpieces(" + std::to_string(model) + ", " + show(c) + ", " + show(t) +
                                     ", " + show(g) + ", " + show(p) + ", " + show(r) + ")";
            guard::Array<cd> q0(1), x(1), y(1);
            urq_qpieces(model, c, &t, g, &p, &r, record, q0.data(), x.data(), y.data());
            rep.require(q0.intact() && x.intact() && y.intact(), what + ": write outside the outputs");
            rep.require(!q0.untouched(0) && !x.untouched(0) && !y.untouched(0), what + ": an output not written");
            if (model != 2 && model != 3)
                rep.require(nan_c(q0[0]) && nan_c(x[0]) && nan_c(y[0]), what + ": not NaN for this model");
            else if (g == 0.0)
                rep.require(q0[0] == cd(0.0, 0.0) && x[0] == cd(0.0, 0.0) && y[0] == cd(0.0, 0.0),
                            what + ": g = 0 but not zeros");
            // null inputs give NaN, null outputs are skipped
            cd a(1, 1), b(1, 1), e(1, 1);
            urq_qpieces(2, -3.0, nullptr, 1.0, &p, &r, record, &a, &b, &e);
            rep.require(nan_c(a) && nan_c(b) && nan_c(e), "urq_qpieces with a null t: not NaN");
            urq_qpieces(3, -3.0, &t, 1.0, nullptr, &r, record, &a, nullptr, nullptr);
            rep.require(nan_c(a), "urq_qpieces with a null p: not NaN");
            urq_qpieces(3, -3.0, &t, 1.0, &p, nullptr, record, nullptr, &b, nullptr);
            urq_qpieces(model, c, &t, g, &p, &r, record, nullptr, nullptr, nullptr);
            tally.add(5);
        }
    });
}

TEST(HostileStart, Pkap) {
    expect_isolated("urq_Pkap", 120, [](Report &rep) {
        Draw d(62);
        Tally tally("urq_Pkap");
        for (int k = 0; k < 3000; ++k) {
            const cd ra = mixc(d, -1, 3), rb = mixc(d, -3, 1), mA = mixc(d, -2, 4), mB = mixc(d, -2, 4);
            const double x = mix(d, -10, 10);
            const int density = mixi(d, 0, 1), nc = mixi(d, 0, 1);
            const int ord = d.pick(2) ? mixi(d, 1, 200) : 96;
            const std::string what = "urq_Pkap(" + show(ra) + ", " + show(rb) + ", " + show(x) + ", " +
                                     std::to_string(density) + ", " + std::to_string(ord) + ", " +
                                     std::to_string(nc) + ", " + show(mA) + ", " + show(mB) + ")";
            guard::Array<cd> out(1);
            urq_Pkap(out.data(), ra, rb.real(), rb.imag(), x, density, ord, nc, mA, mB);
            rep.require(out.intact() && !out.untouched(0), what + ": output overrun or not written");
            if (ord < 1 || ord > 4096) rep.require(nan_c(out[0]), what + ": order outside 1..4096 but not NaN");
            // a proper real law (rhoa > 0 > rhob, nonnegative noncentralities): a probability or a density
            if (ord >= 16 && ord <= 4096 && ra.imag() == 0.0 && rb.imag() == 0.0 && mA.imag() == 0.0 &&
                mB.imag() == 0.0 && ordinary(ra, 3) && ra.real() > 1e-3 && ordinary(rb, 3) && rb.real() < -1e-3 &&
                ordinary(mA, 4) && mA.real() >= 0.0 && ordinary(mB, 4) && mB.real() >= 0.0 && ordinary(x, 10))
                rep.require(finite(out[0]) && out[0].real() >= -1e-12 && (density || out[0].real() <= 1.0 + 1e-12),
                            what + " = " + show(out[0]));
            urq_Pkap(nullptr, ra, rb.real(), rb.imag(), x, density, ord, nc, mA, mB);  // nowhere to write
            tally.add(2);
        }
    });
}

}  // namespace
