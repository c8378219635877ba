// Deep input on a small stack: a walk that takes stack in proportion to the
// depth overflows kSmallStackBytes well before kDeepLevels levels (about 5
// bytes a level, less than any call frame), so the tests show depth-independent
// stack use with a document that costs tens of megabytes, not hundreds.
#ifndef ZTXML_TESTS_SUPPORT_SMALL_STACK_H
#define ZTXML_TESTS_SUPPORT_SMALL_STACK_H

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>

constexpr std::size_t kDeepLevels = 100000;
constexpr std::size_t kSmallStackBytes = 512 * 1024;

// Runs body on a thread of its own with a stack of kSmallStackBytes and waits
// for it; what body throws is thrown again on the caller's thread.
inline void onSmallStack(const std::function<void()>& body) {
  struct Run {
    const std::function<void()>& body;
    std::exception_ptr thrown;
  } run{body, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSmallStackBytes);
  pthread_t thread;
  const int failed = pthread_create(
      &thread, &attributes,
      [](void* arg) -> void* {
        Run& r = *static_cast<Run*>(arg);
        try {
          r.body();
        } catch (...) {
          r.thrown = std::current_exception();
        }
        return nullptr;
      },
      &run);
  pthread_attr_destroy(&attributes);
  if (failed != 0) throw std::system_error(failed, std::generic_category(), "pthread_create");
  pthread_join(thread, nullptr);
  if (run.thrown) std::rethrow_exception(run.thrown);
}

#endif  // ZTXML_TESTS_SUPPORT_SMALL_STACK_H
