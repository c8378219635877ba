#include <cstdio>

#include "commands.h"

int cmdFfe(int, char**) {
  std::fputs("ztxml ffe: not built yet\n", stderr);
  return 1;
}
