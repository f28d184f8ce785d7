/*
 * Implements copying, conversion and comparison for the variant. type_ decides which field counts:
 * i_ for bool and int, d_ for float and double, s_ for text, and the owned v_ or m_ for
 * containers. Scalar readers convert on the fly and leave the value alone, whereas the non-const
 * container accessors may replace it.
 */
#include "engine/base/Value.h"

#include "engine/base/Numbers.h"

#include <climits>
#include <cmath>

namespace engine {

Value::Value(ValueVector v) : type_(Type::Vector), v_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), m_(std::make_unique<ValueMap>(std::move(v))) {}

// Containers are owned through unique_ptr, so they are cloned, and their elements in turn: copying
// costs as much as the whole tree.
Value::Value(const Value& o) : type_(o.type_), i_(o.i_), d_(o.d_), s_(o.s_)
{
    if (o.v_) v_ = std::make_unique<ValueVector>(*o.v_);
    if (o.m_) m_ = std::make_unique<ValueMap>(*o.m_);
}

Value& Value::operator=(const Value& o)
{
    if (this != &o) {
        // Copying first lets a value be assigned from one of its own elements, which the move then
        // destroys.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return i_ != 0;
    case Type::Float:
    case Type::Double: return d_ != 0;
    // "true" and "2x" are true; "yes" and "0.5" are false, as both parse to 0.
    case Type::String: return s_ == "true" || parseInt(s_) != 0;
    default: return false;
    }
}

int Value::asInt() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return static_cast<int>(i_);
    case Type::Float:
    case Type::Double: {
        // Casting NaN or an out-of-range double to int is undefined, so these cases come first.
        // 3e9 gives INT_MAX and 2.9 gives 2.
        if (std::isnan(d_)) return 0;
        if (d_ >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d_ <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d_);
    }
    case Type::String: return parseInt(s_);
    default: return 0;
    }
}

double Value::asDouble() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return static_cast<double>(i_);
    case Type::Float:
    case Type::Double: return d_;
    case Type::String: return parseDouble(s_);
    default: return 0;
    }
}

std::string Value::asString() const
{
    switch (type_) {
    case Type::Bool: return i_ ? "true" : "false";
    case Type::Int: return std::to_string(i_);
    case Type::Float:
    case Type::Double: return formatDouble(d_);
    case Type::String: return s_;
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const
{
    static const ValueVector empty;
    return v_ ? *v_ : empty;
}

const ValueMap& Value::asValueMap() const
{
    static const ValueMap empty;
    return m_ ? *m_ : empty;
}

// Turns a value of another type into an empty vector, losing its old content. Calling this on a
// non-const Value picks this overload even for reading.
ValueVector& Value::asValueVector()
{
    if (!v_) {
        *this = Value(ValueVector{});
    }
    return *v_;
}

ValueMap& Value::asValueMap()
{
    if (!m_) {
        *this = Value(ValueMap{});
    }
    return *m_;
}

bool Value::operator==(const Value& o) const
{
    // No conversion takes place: int 1 and double 1.0 are unequal.
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::None: return true;
    case Type::Bool:
    case Type::Int: return i_ == o.i_;
    case Type::Float:
    case Type::Double: return d_ == o.d_;
    case Type::String: return s_ == o.s_;
    case Type::Vector: return asValueVector() == o.asValueVector();
    case Type::Map: return asValueMap() == o.asValueMap();
    }
    return false;
}

} // namespace engine
