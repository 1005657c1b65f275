// Internal: the two evaluations of Psi for sel = 2 that urq_psi_half chooses between (inner_g.cpp).
#ifndef URQ_SPECIAL_INNER_G_H
#define URQ_SPECIAL_INNER_G_H

#include "urquel.h"

// R − ∫_(1/2)^∞ g(r) dr, the integral along r = 1/2 + s·exp(−i·arg r2) (used when |r2| >= |r1|/4).
urq_complex urq_psi_half_tail(urq_complex r1, urq_complex r2, urq_complex R);
// ∫_0^(1/2) g(r) dr + ∫_(−∞)^0 g−(r) dr, the latter along r = −s·exp(−i·arg(−r1)) (used otherwise).
urq_complex urq_psi_half_direct(urq_complex r1, urq_complex r2);

#endif
