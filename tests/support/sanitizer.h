// Whether this test binary is built with the address sanitizer, which reserves
// far more address space than a limit allows and keeps the asserts on:
// KVELTARO_ASAN is 1 then.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVELTARO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVELTARO_ASAN 1
#endif
#endif
