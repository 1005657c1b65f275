// Internal access to the Filon–Legendre panel tables of filon.cpp.
#ifndef URQ_SPECIAL_FILON_H
#define URQ_SPECIAL_FILON_H

// The table of order n, 1 <= n <= 64: the n×n matrix L[k][i] = P_k(2·x_i − 1), row by row, and the doubled
// weights W_i = 2·w_i of the order-n rule of urq_rule. Built once per order under its own lock (which may
// take the rule lock inside it); the arrays are read-only. Returns false (and nulls) for other n or when
// memory runs out.
bool urq_panel_table(int n, const double **L, const double **W);

#endif
