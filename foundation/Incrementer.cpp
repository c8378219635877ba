/*
 * Anchors the abstract growth policy by defining its virtual destructor out of line.
 */
#include "Incrementer.h"

Incrementer::~Incrementer() = default;
