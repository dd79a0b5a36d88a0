#pragma once

// VH_UNDER_ASAN is defined in a build with AddressSanitizer, which gcc and clang announce differently.
#if defined(__SANITIZE_ADDRESS__)
#define VH_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VH_UNDER_ASAN 1
#endif
#endif
