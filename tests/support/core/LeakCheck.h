#pragma once

// Asks LeakSanitizer, when the build has it, for memory that nothing refers
// to any more. Without a sanitizer the answer is always "none".

#if defined(__SANITIZE_ADDRESS__)
#define QERN_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QERN_TEST_LEAK_CHECK 1
#endif
#endif

#ifdef QERN_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// True when LeakSanitizer reports leaks (it prints them); it can run again later.
inline bool LeaksFound()
{
#ifdef QERN_TEST_LEAK_CHECK
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}
