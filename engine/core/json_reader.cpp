/*
 * Turns JSON text into a tree of Value nodes by recursive descent, in one pass over the text.
 * parse runs a Parser whose value() looks at the next character and hands over to object, array,
 * string, number or word; object and array call value() again for their contents. They share one
 * cursor, which moves only through advance() so that line and column stay right. Each reader
 * starts on the first character of its piece and leaves the cursor just past the last. The first
 * problem throws a ContentError, so no partial tree is returned.
 */
#include "engine/core/json_reader.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/core/utf8_check.h"

namespace flail::json_reader {

const Value* Value::find(std::string_view key) const {
  const Member* m = findMember(key);
  return m ? &m->value : nullptr;
}

// Searches in file order. The pointer leads into the members vector, so adding a member afterwards
// can leave it dangling.
const Member* Value::findMember(std::string_view key) const {
  for (const Member& m : members)
    if (m.key == key) return &m;
  return nullptr;
}

const char* describe(Type type) {
  switch (type) {
    case Type::Null: return "null";
    case Type::Bool: return "a boolean";
    case Type::Number: return "a number";
    case Type::String: return "a string";
    case Type::Array: return "an array";
    case Type::Object: return "an object";
  }
  return "?";
}

namespace {

// Bounds the recursion, and with it the stack a document can use. The outermost value has depth 0,
// so 201 nested empty arrays still parse and a 202nd level is refused.
constexpr int kMaxDepth = 200;

class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : s_(text), file_(file) {}

  Value document() {
    skipSpace();
    Value v = value(0);
    skipSpace();
    if (pos_ < s_.size()) fail("unexpected " + near() + " after the end of the document");
    return v;
  }

 private:
  // The message may quote the bytes it was given: those that are not UTF-8 are shown as \xHH.
  [[noreturn]] void fail(const std::string& what) const {
    throw ContentError(file_, line_, "bad JSON: " + utf8::escapeInvalid(what));
  }

  std::string near() const {
    if (pos_ >= s_.size()) return "end of file";
    char c = s_[pos_];
    if (c == '\n') return "end of line";
    if (static_cast<unsigned char>(c) < 0x20) return "control character";
    // A multi-byte character is quoted whole; cutting it after one byte would leave invalid UTF-8
    // in the message.
    if (size_t n = utf8::sequenceAt(s_, pos_); n > 1) return "'" + std::string(s_.substr(pos_, n)) + "'";
    // The raw byte goes in as it is, and fail() turns it into \xHH.
    if (static_cast<unsigned char>(c) >= 0x80) return "byte " + std::string(1, c) + " (not UTF-8)";
    return std::string("'") + c + "'";
  }

  // The '\0' given at the end matches no JSON syntax, so callers can compare without a bounds
  // check. A NUL byte in the text looks the same, so atEnd() decides where the difference matters.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool atEnd() const { return pos_ >= s_.size(); }

  // Must not be called at the end of the text, since it reads the current byte. Stepping over a
  // newline starts the next line at the byte after it.
  void advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  void skipSpace() {
    while (!atEnd()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        advance();
      else if (c == '/' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == '/' || s_[pos_ + 1] == '*'))
        fail("comments are not allowed in JSON");
      else
        break;
    }
  }

  // Counts bytes, not characters, from 1. With lineStart_ 2 and pos_ 4 the column is 3; a two-byte
  // letter earlier in the line would add 2.
  int column() const { return int(pos_ - lineStart_) + 1; }

  void expect(char c, const char* context) {
    if (peek() != c) fail(std::string("expected '") + c + "' " + context + ", found " + near());
    advance();
  }

  Value value(int depth) {
    if (depth > kMaxDepth) fail("nested too deeply");
    Value v;
    // The position is taken before anything is consumed, so an object or array spanning several
    // lines reports where it opens.
    v.line = line_;
    v.column = column();
    if (atEnd()) fail("unexpected end of file, expected a value");
    char c = peek();
    if (c == '{') {
      object(v, depth);
    } else if (c == '[') {
      array(v, depth);
    } else if (c == '"') {
      v.type = Type::String;
      v.string = string();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.type = Type::Number;
      v.number = number();
    } else if (word("true")) {
      v.type = Type::Bool;
      v.boolean = true;
    } else if (word("false")) {
      v.type = Type::Bool;
    } else if (word("null")) {
      v.type = Type::Null;
    } else {
      fail("unexpected " + near() + ", expected a value");
    }
    return v;
  }

  // Consumes nothing unless the whole word matches, which lets value() try the three literals in
  // turn.
  bool word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    size_t end = pos_ + w.size();
    // The word must end here: "trueish" or "null_1" is refused as a whole instead of being read as
    // a literal with leftovers.
    if (end < s_.size() && (isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_')) return false;
    for (size_t i = 0; i < w.size(); ++i) advance();
    return true;
  }

  void object(Value& v, int depth) {
    v.type = Type::Object;
    advance();  // {
    skipSpace();
    // The empty object is settled before the loop, because the loop insists on a key each time
    // round.
    if (peek() == '}') {
      advance();
      return;
    }
    while (true) {
      skipSpace();
      if (peek() != '"') fail("expected a key in quotes, found " + near());
      Member m;
      m.line = line_;
      m.column = column();
      m.key = string();
      if (const Member* first = v.findMember(m.key))
        fail("duplicate key \"" + m.key + "\" (first at line " + std::to_string(first->line) + ")");
      skipSpace();
      expect(':', "after a key");
      skipSpace();
      m.value = value(depth + 1);
      v.members.push_back(std::move(m));
      skipSpace();
      if (peek() == ',') {
        advance();
        skipSpace();
        // Without this check the loop would still refuse the brace, but only with the vaguer
        // complaint about a missing key.
        if (peek() == '}') fail("trailing comma before '}'");
        continue;
      }
      if (peek() == '}') {
        advance();
        return;
      }
      fail("expected ',' or '}' in an object, found " + near());
    }
  }

  void array(Value& v, int depth) {
    v.type = Type::Array;
    advance();  // [
    skipSpace();
    if (peek() == ']') {
      advance();
      return;
    }
    while (true) {
      skipSpace();
      v.items.push_back(value(depth + 1));
      skipSpace();
      if (peek() == ',') {
        advance();
        skipSpace();
        if (peek() == ']') fail("trailing comma before ']'");
        continue;
      }
      if (peek() == ']') {
        advance();
        return;
      }
      fail("expected ',' or ']' in an array, found " + near());
    }
  }

  // Walks the JSON number grammar first and converts afterwards, because strtod alone would also
  // take forms JSON forbids, such as "+1", ".5", hexadecimal or "inf".
  double number() {
    size_t start = pos_;
    if (peek() == '-') advance();
    // A leading zero stands alone. In "01" the number ends after the 0, and the caller then fails
    // on the 1 as an unexpected character.
    if (peek() == '0') {
      advance();
    } else if (peek() >= '1' && peek() <= '9') {
      while (isdigit(static_cast<unsigned char>(peek()))) advance();
    } else {
      fail("malformed number");
    }
    if (peek() == '.') {
      advance();
      if (!isdigit(static_cast<unsigned char>(peek()))) fail("malformed number: digits must follow '.'");
      while (isdigit(static_cast<unsigned char>(peek()))) advance();
    }
    if (peek() == 'e' || peek() == 'E') {
      advance();
      if (peek() == '+' || peek() == '-') advance();
      if (!isdigit(static_cast<unsigned char>(peek()))) fail("malformed number: digits must follow the exponent");
      while (isdigit(static_cast<unsigned char>(peek()))) advance();
    }
    if (isalpha(static_cast<unsigned char>(peek())) || peek() == '_') fail("malformed number");
    // strtod needs a terminated string, which a view into the middle of the text is not.
    std::string text(s_.substr(start, pos_ - start));
    double d = std::strtod(text.c_str(), nullptr);
    // Too small a magnitude reads as 0 (or the nearest subnormal); too large is refused.
    if (!std::isfinite(d)) fail("number out of range: " + text);
    return d;
  }

  // Takes exactly four digits, so the result is at most 0xFFFF. At the end of the text peek()
  // gives '\0', which is no digit and fails too.
  unsigned hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = peek();
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) fail("malformed \\u escape");
      v = v * 16 + unsigned(d);
      advance();
    }
    return v;
  }

  // Each continuation byte carries six bits and the lead byte the rest. For 0xE9 the bytes are
  // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Surrogates must be sorted out before the call, as
  // nothing here refuses them.
  static void putUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  std::string string() {
    advance();  // opening quote
    std::string out;
    while (true) {
      if (atEnd()) fail("unterminated string");
      char c = peek();
      if (c == '"') {
        advance();
        return out;
      }
      if (c == '\n') fail("unterminated string (strings cannot span lines)");
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
      // Text beyond ASCII is checked and copied one whole sequence at a time, so the result holds
      // valid UTF-8.
      if (static_cast<unsigned char>(c) >= 0x80) {
        size_t n = utf8::sequenceAt(s_, pos_);
        if (n == 0) fail("invalid UTF-8 in a string at column " + std::to_string(column()) + ": byte " + std::string(1, c));
        out.append(s_.substr(pos_, n));
        for (size_t i = 0; i < n; ++i) advance();
        continue;
      }
      if (c != '\\') {
        out += c;
        advance();
        continue;
      }
      advance();
      char e = peek();
      // Tested before advance(), which may not run past the end when the text stops right after a
      // backslash.
      if (atEnd()) fail("unterminated string");
      advance();
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (peek() != '\\') fail("lone surrogate in \\u escape");
            advance();
            if (peek() != 'u') fail("lone surrogate in \\u escape");
            advance();
            unsigned lo = hex4();
            if (lo < 0xDC00 || lo >= 0xE000) fail("lone surrogate in \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("lone surrogate in \\u escape");
          }
          putUtf8(out, cp);
          break;
        }
        default: fail(std::string("unknown escape '\\") + e + "' in a string");
      }
    }
  }

  std::string_view s_;
  // Held by reference, like the text view, so both must outlive the parser. The finished tree owns
  // its strings and needs neither.
  const std::string& file_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
};

}  // namespace

Value parse(std::string_view text, const std::string& file) { return Parser(text, file).document(); }

// An absent key leaves `out` untouched, so the caller's default stands. An explicit null is
// present but not a string, and therefore throws.
void readString(const Value& object, const char* key, std::string& out, const std::string& file) {
  const Member* m = object.findMember(key);
  if (!m) return;
  if (!m->value.isString())
    throw ContentError(file, m->value.line,
                       std::string("\"") + key + "\" must be a string, not " + describe(m->value.type));
  out = m->value.string;
}

}  // namespace flail::json_reader
