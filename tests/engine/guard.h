// Guarded output buffers for the hostile-input and concurrency tests: each array or message buffer lives
// between two canary regions of a fixed byte pattern, and its own slots are pre-filled with a second
// pattern, so that a test can tell a write outside the caller's outputs (canary changed) from a write to an
// output it was not entitled to touch (slot changed). Works in the plain build; under AddressSanitizer the
// same buffers are heap blocks whose overflow past the canaries is reported as well.
#ifndef URQ_TESTS_GUARD_H
#define URQ_TESTS_GUARD_H

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace guard {

constexpr std::size_t kPad = 256;          // canary bytes on each side
constexpr unsigned char kCanary = 0xA5;    // outside the outputs
constexpr unsigned char kFill = 0x5C;      // the outputs before the call ('\\' for a message buffer)

// n elements of T between canaries. data() is the caller's array; n may be 0 (data() is still a valid,
// unique pointer, with no element a callee may write).
template <class T>
class Array {
public:
    explicit Array(std::size_t n) : n_(n), raw_(kPad, kCanary) {
        raw_.insert(raw_.end(), n * sizeof(T), kFill);
        raw_.insert(raw_.end(), kPad, kCanary);
    }
    T *data() { return reinterpret_cast<T *>(raw_.data() + kPad); }
    const T *data() const { return reinterpret_cast<const T *>(raw_.data() + kPad); }
    T &operator[](std::size_t i) { return data()[i]; }
    std::size_t size() const { return n_; }
    // Both canaries intact.
    bool intact() const {
        for (std::size_t i = 0; i < kPad; ++i)
            if (raw_[i] != kCanary || raw_[kPad + n_ * sizeof(T) + i] != kCanary) return false;
        return true;
    }
    // Slot i still holds the fill pattern (never written).
    bool untouched(std::size_t i) const {
        const unsigned char *p = raw_.data() + kPad + i * sizeof(T);
        for (std::size_t b = 0; b < sizeof(T); ++b)
            if (p[b] != kFill) return false;
        return true;
    }
    bool all_untouched() const {
        for (std::size_t i = 0; i < n_; ++i)
            if (!untouched(i)) return false;
        return true;
    }

private:
    std::size_t n_;
    std::vector<unsigned char> raw_;
};

// A message buffer of capacity len between canaries.
class Msg {
public:
    explicit Msg(std::size_t len) : buf_(len) {}
    char *data() { return buf_.data(); }
    std::size_t len() const { return buf_.size(); }
    bool intact() const { return buf_.intact(); }
    bool untouched() const { return buf_.all_untouched(); }
    // The text written, if the buffer holds a terminator within its capacity (else "<unterminated>").
    std::string text() const {
        const char *p = buf_.data();
        const void *z = std::memchr(p, '\0', buf_.size());
        return z ? std::string(p) : std::string("<unterminated>");
    }
    // What snprintf(msg, len, "%s", full) leaves: the first len − 1 characters of full and a terminator
    // (len 0: nothing written at all).
    bool holds_truncation_of(const std::string &full) const {
        if (buf_.size() == 0) return buf_.all_untouched();
        const std::size_t k = full.size() < buf_.size() - 1 ? full.size() : buf_.size() - 1;
        return std::memcmp(buf_.data(), full.data(), k) == 0 && buf_.data()[k] == '\0';
    }

private:
    Array<char> buf_;
};

}  // namespace guard

#endif
