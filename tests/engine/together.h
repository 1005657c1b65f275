// Host threads that start their work at the same instant: each thread announces itself and waits until all
// have, so that their first requests meet the cold caches together.
#ifndef URQ_TEST_TOGETHER_H
#define URQ_TEST_TOGETHER_H

#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "urquel.h"

// Runs body(k) for k = 0..n−1 on n threads released together; returns when all have finished.
template <class Body>
void run_together(std::size_t n, const Body &body) {
    std::atomic<std::size_t> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < n; ++k)
        threads.emplace_back([&, k] {
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            body(k);
        });
    while (ready.load() < n) std::this_thread::yield();
    go.store(true);
    for (auto &t : threads) t.join();
}

// Every job j = 0..njobs−1 run `copies` times at once, all together (copy c of job j in slot j + c·njobs),
// so that copies race for the same cold cache entries: result(j) gives a job's values.
template <class Result>
std::vector<std::vector<double>> run_copies_together(std::size_t njobs, std::size_t copies, const Result &result) {
    std::vector<std::vector<double>> out(njobs * copies);
    run_together(njobs * copies, [&](std::size_t k) { out[k] = result(k % njobs); });
    return out;
}

// Runs body(k) for k = 0..n−1 on n threads while another host thread changes the worker count back and
// forth (1, 3, 6, 9, …); returns when all have finished. Each loop reads the count once, at its start, so
// no value may depend on it.
template <class Body>
void run_while_toggling_workers(std::size_t n, const Body &body) {
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        for (int k = 0; !done.load(); k = (k + 1) % 4) {
            urq_set_nworkers(k == 0 ? 1 : 3 * k);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < n; ++k) threads.emplace_back([&, k] { body(k); });
    for (auto &t : threads) t.join();
    done.store(true);
    toggler.join();
}

// result(k) for k = 0..n−1, first one after another with one worker (the serial reference), then all at
// once on n threads while the worker count changes: {serial, concurrent}.
template <class Result>
std::pair<std::vector<std::vector<double>>, std::vector<std::vector<double>>> serial_and_toggled(std::size_t n,
                                                                                               const Result &result) {
    urq_set_nworkers(1);
    std::vector<std::vector<double>> serial, conc(n);
    for (std::size_t k = 0; k < n; ++k) serial.push_back(result(k));
    run_while_toggling_workers(n, [&](std::size_t k) { conc[k] = result(k); });
    return {serial, conc};
}

#endif
