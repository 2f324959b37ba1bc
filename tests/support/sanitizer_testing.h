// Whether the test program runs under AddressSanitizer: sampling tests then take fewer samples,
// the sanitized build being several times slower.
#pragma once

namespace quarvane_testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
#else
inline constexpr bool SANITIZED = false;
#endif

}  // namespace quarvane_testing
