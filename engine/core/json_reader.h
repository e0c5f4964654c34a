#pragma once
// A small JSON reader that remembers the line and column of every value and key, so content
// errors can point at the offending value rather than at the file. Strict JSON (RFC 8259):
// no comments, no trailing commas; duplicate keys in one object are an error.
#include <string>
#include <string_view>
#include <vector>

namespace flail::json_reader {

enum class Type { Null, Bool, Number, String, Array, Object };

struct Member;

struct Value {
  Type type = Type::Null;
  int line = 0, column = 0;  // where the value starts, 1-based
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Value> items;     // an array's elements
  std::vector<Member> members;  // an object's members, in file order

  bool isNull() const { return type == Type::Null; }
  bool isBool() const { return type == Type::Bool; }
  bool isNumber() const { return type == Type::Number; }
  bool isString() const { return type == Type::String; }
  bool isArray() const { return type == Type::Array; }
  bool isObject() const { return type == Type::Object; }
  // The member's value, or nullptr when absent (or when this is not an object).
  const Value* find(std::string_view key) const;
  const Member* findMember(std::string_view key) const;
};

struct Member {
  std::string key;
  int line = 0, column = 0;  // where the key starts
  Value value;
};

// "an object", "a number", ... for error messages.
const char* describe(Type type);

// For flat settings objects: copies the string member `key` into `out` when present; throws a
// ContentError at the value's line when it is not a string.
void readString(const Value& object, const char* key, std::string& out, const std::string& file);

// Parses a whole document. Throws flail::ContentError(file, line, "bad JSON: ...").
Value parse(std::string_view text, const std::string& file);

}  // namespace flail::json_reader
