// Whether this test binary runs under AddressSanitizer or ThreadSanitizer,
// whose reservations of address space rule out tests that limit it.
#ifndef ZTXML_TESTS_SUPPORT_SANITIZER_H
#define ZTXML_TESTS_SUPPORT_SANITIZER_H

inline bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

#endif  // ZTXML_TESTS_SUPPORT_SANITIZER_H
