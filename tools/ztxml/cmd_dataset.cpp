#include <cstdio>

#include "commands.h"

int cmdDataset(int, char**) {
  std::fputs("ztxml dataset: not built yet\n", stderr);
  return 1;
}
