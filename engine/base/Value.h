// A small variant used for property lists, custom-event payloads and particle
// definitions: none, bool, int, float, double, string, vector or map.
// Conversions between the scalar kinds follow the rules a property-list
// reader expects: text that does not start with a number reads as 0.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { None, Bool, Int, Float, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : type_(Type::Bool), i_(v ? 1 : 0) {}
    Value(int v) : type_(Type::Int), i_(v) {}
    Value(float v) : type_(Type::Float), d_(v) {}
    Value(double v) : type_(Type::Double), d_(v) {}
    Value(const char* v) : type_(Type::String), s_(v ? v : "") {}
    Value(std::string v) : type_(Type::String), s_(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    double asDouble() const;
    std::string asString() const;

    // Empty containers for values of another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;

private:
    Type type_ = Type::None;
    long long i_ = 0;
    double d_ = 0;
    std::string s_;
    std::unique_ptr<ValueVector> v_;
    std::unique_ptr<ValueMap> m_;
};

} // namespace engine
