#include "RWTHRxmsg.h"

// Out of line so that the class's type information lives in the library.
RWTHRxmsg::~RWTHRxmsg() = default;
