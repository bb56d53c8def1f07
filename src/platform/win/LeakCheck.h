// Whether the build checks for leaks (AddressSanitizer's leak checker), with the checker's interface
// when it does: what the library allocates in ways the checker cannot follow is told to it here.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QVTX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVTX_LEAK_CHECKED 1
#endif
#endif

#ifdef QVTX_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif
