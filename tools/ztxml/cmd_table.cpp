#include <cstdio>

#include "commands.h"

int cmdTable(int, char**) {
  std::fputs("ztxml table: not built yet\n", stderr);
  return 1;
}
