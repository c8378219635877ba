// Symbol visibility for the shared library: everything is hidden unless marked.
#ifndef ZTXML_FOUNDATION_ZTXMLEXPORT_H
#define ZTXML_FOUNDATION_ZTXMLEXPORT_H

#if defined(_WIN32)
#define ZTXML_EXPORT __declspec(dllexport)
#else
#define ZTXML_EXPORT __attribute__((visibility("default")))
#endif

#endif  // ZTXML_FOUNDATION_ZTXMLEXPORT_H
