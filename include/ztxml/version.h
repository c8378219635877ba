// The version of ztxml that these headers belong to. The build takes its
// project version from these lines, so the numbers, the string, the CMake
// package and the library's file name always agree.
#ifndef ZTXML_VERSION_H
#define ZTXML_VERSION_H

#define ZTXML_VERSION_MAJOR 0
#define ZTXML_VERSION_MINOR 1
#define ZTXML_VERSION_PATCH 0
#define ZTXML_VERSION_STRING "0.1.0"

#endif  // ZTXML_VERSION_H
