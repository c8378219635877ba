// Name arguments as std::string_view. Lookups by name take a std::string_view
// beside their RWEString form; the templates that forward C strings,
// std::string and string literals to the view form are constrained with
// IfNameView so that a call keeps choosing the RWEString form for every
// RWCString-based argument, and no call that compiled before turns ambiguous.
#ifndef ZTXML_DOM_ZTXMLNAMEVIEW_H
#define ZTXML_DOM_ZTXMLNAMEVIEW_H

#include <string>
#include <string_view>
#include <type_traits>

#include "../foundation/RWCString.h"

namespace ztxml {

// Enabled for arguments that convert to std::string_view and are not strings
// of the RWCString family (those keep the RWEString overloads).
template <class S>
using IfNameView = std::enable_if_t<
    std::is_convertible_v<const S&, std::string_view> && !std::is_base_of_v<RWCString, S>, int>;

// Enabled for every string argument: the view-convertible ones and RWCString.
template <class S>
using IfText = std::enable_if_t<
    std::is_convertible_v<const S&, std::string_view> || std::is_base_of_v<RWCString, S>, int>;

// The bytes of a name; a null C string reads as "", as RWCString reads it.
inline std::string_view nameView(const char* s) noexcept {
  return std::string_view(s != nullptr ? s : "");
}
inline std::string_view nameView(std::string_view s) noexcept { return s; }
inline std::string_view nameView(const std::string& s) noexcept { return s; }
inline std::string_view nameView(const RWCString& s) noexcept {
  return std::string_view(s.data(), s.length());
}

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLNAMEVIEW_H
