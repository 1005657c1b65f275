// The Illinois variant of regula falsi on a bracket [a, b] whose ends carry values fa, fb of opposite sign
// (an infinite fb stands for a value too large to interpolate with: the caller then takes the midpoint).
// The trial point replaces the end whose value has its sign; the value kept at the other end is halved
// when that end was kept on the step before as well, so that both ends move and the bracket shrinks
// superlinearly instead of stalling at one end as plain regula falsi does on a convex function.
#ifndef URQ_DOUBLE_ILLINOIS_H
#define URQ_DOUBLE_ILLINOIS_H

struct urq_illinois {
    double a, b, fa, fb;
    int last;  // −1: the previous step moved a; +1: it moved b; 0: no step yet
};

// The secant point of the bracket: the zero of the line through (a, fa) and (b, fb).
inline double urq_illinois_point(const urq_illinois &s) { return s.a - (s.b - s.a) * s.fa / (s.fb - s.fa); }

// Moves end a (to_a, the value fp has the sign of fa) or end b to the trial point p.
inline void urq_illinois_step(urq_illinois *s, double p, double fp, bool to_a) {
    if (to_a) {
        s->a = p;
        s->fa = fp;
        if (s->last == -1) s->fb *= 0.5;
        s->last = -1;
    } else {
        s->b = p;
        s->fb = fp;
        if (s->last == 1) s->fa *= 0.5;
        s->last = 1;
    }
}

#endif
