// Diagnostics of the t_* search and its cache, for the tests: the number of evaluations of the sign function
// made so far by this process, and the number of cached entries (at most 256).
#ifndef URQ_TRANSFORM_TSTAR_H
#define URQ_TRANSFORM_TSTAR_H

namespace urq {
long tstar_evaluations();
int tstar_cache_size();
} // namespace urq

#endif
