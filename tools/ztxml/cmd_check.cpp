#include <cstdio>

#include "commands.h"

int cmdCheck(int, char**) {
  std::fputs("ztxml check: not built yet\n", stderr);
  return 1;
}
