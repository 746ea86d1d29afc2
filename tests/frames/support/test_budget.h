#pragma once
// How much work the exhaustive-style tests do. A normal build does the full
// amount; sanitizer builds run many times slower and do a sample, unless
// VEXMIRA_EQUIVALENCE_PIXELS says otherwise.

#include <cstddef>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXMIRA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VEXMIRA_TEST_SANITIZED 1
#endif
#endif

inline constexpr bool kSanitizedBuild =
#ifdef VEXMIRA_TEST_SANITIZED
    true;
#else
    false;
#endif

// Pixels per combination of stages for the fast-path equivalence test.
inline std::size_t EquivalencePixels() {
  if (const char* text = std::getenv("VEXMIRA_EQUIVALENCE_PIXELS")) {
    return static_cast<std::size_t>(std::stoull(text));
  }
  return kSanitizedBuild ? 200'000 : 10'000'000;
}
