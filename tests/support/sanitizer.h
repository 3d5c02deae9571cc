// Whether this test binary is built with the address sanitizer, which reserves
// far more address space than a limit allows and keeps the asserts on:
// KVELTARO_ASAN is 1 then. KVELTARO_TSAN is 1 under ThreadSanitizer, which
// also reserves far more address space than a limit allows, and whose runtime
// does not follow threads started in a forked child.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVELTARO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVELTARO_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define KVELTARO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KVELTARO_TSAN 1
#endif
#endif
