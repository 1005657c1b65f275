// The outer integral of the double-integral method over s = log d: the cached Gauss–Legendre rule sets
// with their end-clustering maps, the lists of segments a driver hands to the integrator, and the adaptive
// integrator itself, which takes the segments of all points of a call level by level (adapt.cpp).
#ifndef URQ_DOUBLE_OUTER_H
#define URQ_DOUBLE_OUTER_H

// Largest order of an outer rule set: the integrator keeps a segment's Legendre coefficients in a fixed
// buffer of this size.
constexpr int kUrqMaxOuterOrder = 256;

// The order-n Gauss–Legendre rule on [0, 1] with two end-clustering maps of it and the Legendre projection
// matrix, shared process-wide and never freed.
struct urq_ruleset {
    int n;
    const double *x, *w;    // the rule (nodes ascending, weights summing to 1)
    const double *x1, *w1;  // (1 − cos(pi·x))/2 and its weights (the derivative of the map included)
    const double *x2, *w2;  // the same map applied twice
    const double *leg;      // leg[k·n + j] = (2k + 1)·P_k(2x_j − 1)·w_j
};

// The rule set of order n, 1 <= n <= 256, built once per order under its own lock; null for other n or
// when memory runs out.
const urq_ruleset *urq_ruleset_get(int n);

// A growable list of outer segments in s = log d; an all-zero record is an empty list.
struct urq_seglist {
    int cap, count;
    double *start, *width;
    unsigned char *sing_left, *sing_right;  // the end is a singular point of the integrand
    int *point;                             // evaluation point of the segment
};
// Appends a segment (doubling the arrays when full, from 256); false when memory runs out.
bool urq_seglist_push(urq_seglist *list, double start, double width, int left, int right, int point);
void urq_seglist_free(urq_seglist *list);
// Frees the list when it goes out of scope, on every path.
struct urq_seglist_guard {
    urq_seglist *list;
    ~urq_seglist_guard() { urq_seglist_free(list); }
};
// [a, b] as max(ceil((b − a)/w), 1) equal segments of the point; the first is singular on the left when
// left is set, the last on the right when right is set. False when memory runs out.
bool urq_push_pieces(urq_seglist *list, double a, double b, double w, int left, int right, int point);

// Per-point results of urq_adapt (caller-owned arrays of npoints entries).
struct urq_adapt_result {
    double *value;
    double *error;
    int *nsuspect;  // nodes of accepted segments whose own error was large
    int *nsplit;    // halvings made for the point
    long nodes;     // nodes evaluated in all
};

// The batch callback: value[i] = the integrand at d = node[i] for the point point[i], error[i] >= 0 its
// absolute error. Called from one thread; it may fan out to the workers.
typedef void (*urq_node_fn)(int m, const double *node, const int *point, double *value, double *error,
                            void *user);

// Integrates nseg segments of npoints points at once, level by level (at most maxlevel halvings, none for
// maxlevel <= 0): every node of a level goes to one callback call; a segment is accepted when the tail of
// its Legendre coefficients is below max(tol, noise), else halved. Segments with a singular end use (clust_x,
// clust_w), the others (plain_x, plain_w), all of order rules->n. Returns false only when memory ran out
// (the results are then incomplete).
bool urq_adapt(int nseg, const double *start, const double *width, const unsigned char *left,
               const unsigned char *right, const int *point, int npoints, const double *plain_x,
               const double *plain_w, const double *clust_x, const double *clust_w, const urq_ruleset *rules,
               urq_node_fn fn, void *user, double tol, int maxlevel, urq_adapt_result *res);

#endif
