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

#include "../foundation/DataType.h"
#include "../foundation/RWEString.h"

namespace ztxml {

class Variable {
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
  // The value as given, or an integer in decimal.
  Variable& value(const RWEString& value) {
    value_ = value;
    return *this;
  }
  Variable& value(long long value) {
    value_ = RWEString();
    value_.appendFormat("%lld", value);
    return *this;
  }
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
  RWEString name_;
  RWEString type_;
  RWEString value_;
  bool nullIfEmpty_ = false;
};

}  // namespace ztxml

#endif  // ZTXML_REQUEST_ZTXMLVARIABLE_H
