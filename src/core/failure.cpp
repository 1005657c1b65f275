// The failure convention: one message into the caller's buffer with snprintf semantics, status 1.
#include "core/failure.h"
#include "parallel/parallel.h"

#include <cstdarg>
#include <cstdio>

extern "C" int urq_fail(char *msg, size_t msglen, const char *text) {
    // Passing the text through "%s" copies any percent sign unchanged. A text longer than the
    // buffer is cut to msglen - 1 characters and still terminated.
    if (msg != nullptr && msglen > 0) std::snprintf(msg, msglen, "%s", text);
    return 1;
}

extern "C" int urq_failf(char *msg, size_t msglen, const char *fmt, ...) {
    if (msg != nullptr && msglen > 0) {
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(msg, msglen, fmt, ap);
        va_end(ap);
    }
    return 1;
}

extern "C" int urq_check_interrupt(char *msg, size_t msglen) {
    // Without an interrupt the buffer is left untouched, so an earlier message stays in it.
    return urq_interrupted() ? urq_fail(msg, msglen, "interrupted") : 0;
}
