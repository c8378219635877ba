/*
 * Defines the listener interface's virtual destructor out of line.
 */
#include "ParameterUser.h"

ParameterUser::~ParameterUser() = default;
