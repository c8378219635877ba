// ztxml::Variable: a bind variable, procedure argument or bulk-insert field
// given by named parts, for the request operations that otherwise take runs of
// strings in an order that a swap keeps compiling:
//   query.addBindVariable(ztxml::Variable("id").type(ztxml::DataType::INT).value(42));
//   bulk.addBulkField(ztxml::Variable("amount").type(ZtXMLQuery::_FLOAT));
// A plain value; every part starts empty (an empty name writes no Name
// attribute, as in the positional forms). Used by one thread at a time.
#ifndef ZTXML_REQUEST_ZTXMLVARIABLE_H
#define ZTXML_REQUEST_ZTXMLVARIABLE_H

#include <string_view>
#include <type_traits>

#include "../foundation/DataType.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT Variable {
  template <class T>
  using IsRefused = std::disjunction<std::is_same<T, bool>, std::is_same<T, wchar_t>,
                                     std::is_same<T, char16_t>, std::is_same<T, char32_t>>;
  template <class T>
  using IsNumber = std::conjunction<std::disjunction<std::is_arithmetic<T>, std::is_enum<T>>,
                                    std::negation<IsRefused<T>>>;

 public:
  Variable() = default;
  explicit Variable(const RWEString& name) : name_(name) {}

  // The type as given (any text is accepted), or the name of a DataType.
  Variable& type(const RWEString& type) {
    type_ = type;
    return *this;
  }
  Variable& type(DataType type) {
    const std::string_view name = dataTypeName(type);
    type_ = RWEString(name.data(), name.size());
    return *this;
  }
  // The value as given.
  Variable& value(const RWEString& value) {
    value_ = value;
    return *this;
  }
  // A number as its own type writes it: an integer or an unscoped
  // enumerator in decimal; a floating-point value in the shortest decimal
  // form that reads back as the same value of its type ("12.5", "1e+20",
  // "-0", "inf", "nan": std::to_chars, which XMLQueryResult::getFloat reads);
  // a char as that one character ('Y' gives "Y"). signed char and unsigned
  // char are std::int8_t and std::uint8_t, numbers.
  template <class T, std::enable_if_t<IsNumber<T>::value, int> = 0>
  Variable& value(T number) {
    static_assert(!std::is_enum_v<T> || std::is_convertible_v<T, long long>,
                  "a scoped enumerator has no text of its own; give its name or number");
    if constexpr (std::is_same_v<T, char>) {
      value_ = RWEString(&number, 1);
    } else if constexpr (std::is_floating_point_v<T>) {
      value_ = decimal(number);
    } else if constexpr (std::is_enum_v<T>) {
      value_ = std::is_signed_v<std::underlying_type_t<T>>
                   ? decimal(static_cast<long long>(number))
                   : decimal(static_cast<unsigned long long>(number));
    } else if constexpr (std::is_signed_v<T>) {
      value_ = decimal(static_cast<long long>(number));
    } else {
      value_ = decimal(static_cast<unsigned long long>(number));
    }
    return *this;
  }
  // Whatever else converts to an integer, in decimal.
  Variable& value(long long number) {
    value_ = decimal(number);
    return *this;
  }
  // Refused at compile time: a request knows no spelling of a truth value
  // (1, Y, true?) and no encoding of a wide character; give the text. Only
  // these very types are refused: a C string still goes to the text form.
  template <class T, std::enable_if_t<IsRefused<T>::value, int> = 0>
  Variable& value(T) = delete;
  // Procedure arguments only: an empty value is written as Null="yes".
  Variable& nullIfEmpty(bool on) {
    nullIfEmpty_ = on;
    return *this;
  }

  const RWEString& name() const { return name_; }
  const RWEString& type() const { return type_; }
  const RWEString& value() const { return value_; }
  bool nullIfEmpty() const { return nullIfEmpty_; }

 private:
  static RWEString decimal(long long number);
  static RWEString decimal(unsigned long long number);
  static RWEString decimal(float number);
  static RWEString decimal(double number);
  static RWEString decimal(long double number);

  RWEString name_;
  RWEString type_;
  RWEString value_;
  bool nullIfEmpty_ = false;
};

}  // namespace ztxml

#endif  // ZTXML_REQUEST_ZTXMLVARIABLE_H
