#include <cstdio>

#include "commands.h"

int cmdFmt(int, char**) {
  std::fputs("ztxml fmt: not built yet\n", stderr);
  return 1;
}
