#include "ZtException.h"

// Out of line so that the class's type information lives in the library.
ZtException::~ZtException() = default;
