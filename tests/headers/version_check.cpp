// The version macros are the CMake project's version, which the build hands
// in as ZTXML_PROJECT_VERSION*: checked when this file compiles.
#include <string_view>

#include "include/ztxml/version.h"

static_assert(ZTXML_VERSION_MAJOR == ZTXML_PROJECT_VERSION_MAJOR, "major version");
static_assert(ZTXML_VERSION_MINOR == ZTXML_PROJECT_VERSION_MINOR, "minor version");
static_assert(ZTXML_VERSION_PATCH == ZTXML_PROJECT_VERSION_PATCH, "patch version");
static_assert(std::string_view(ZTXML_VERSION_STRING) == ZTXML_PROJECT_VERSION, "version string");
