#pragma once
// Content files are read into a JsonDocument: parsed in one pass into flat arrays, strings seen
// in place in the text (copied only when they hold escapes), freed in one go. nlohmann's tree
// costs several times more to build and to free, which a scene of thousands of objects feels;
// it stays the form for writing (Json in FieldIO.h).
//
// The reader is strict JSON (RFC 8259, UTF-8) and also refuses a key given twice in one object
// and values nested deeper than kMaxJsonNesting. A failure names the byte where it happened.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

constexpr size_t kMaxJsonNesting = 512;

enum class JsonType : uint8_t { Null, Bool, Integer, Unsigned, Decimal, String, Array, Object };

class JsonDocument;

// A value inside a document (a small handle; valid while its document lives). A default
// value, and any element or member asked for that does not exist, is null.
class JsonValue {
 public:
  JsonValue() = default;

  JsonType type() const;
  bool is_null() const { return type() == JsonType::Null; }
  bool is_boolean() const { return type() == JsonType::Bool; }
  bool is_number() const { return is_number_integer() || type() == JsonType::Decimal; }
  bool is_number_integer() const { return type() == JsonType::Integer || type() == JsonType::Unsigned; }
  bool is_number_unsigned() const { return type() == JsonType::Unsigned; }
  bool is_number_float() const { return type() == JsonType::Decimal; }
  bool is_string() const { return type() == JsonType::String; }
  bool is_array() const { return type() == JsonType::Array; }
  bool is_object() const { return type() == JsonType::Object; }

  // Elements of a list or members of an object; 0 for anything else.
  size_t size() const;
  bool empty() const { return size() == 0; }
  JsonValue operator[](size_t index) const;
  JsonValue operator[](std::string_view key) const;
  bool contains(std::string_view key) const;

  class iterator {
   public:
    iterator(const JsonDocument* doc, const uint32_t* at) : doc_(doc), at_(at) {}
    JsonValue operator*() const { return JsonValue(doc_, *at_); }
    JsonValue value() const { return **this; }
    // The member's key (objects only).
    std::string_view key() const;
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const JsonDocument* doc_;
    const uint32_t* at_;
  };
  iterator begin() const;
  iterator end() const;
  iterator find(std::string_view key) const;

  // The value as the asked type; numbers convert between kinds, anything else gives 0/false/"".
  bool AsBool() const;
  long long AsInteger() const;
  unsigned long long AsUnsigned() const;
  double AsDouble() const;
  float AsFloat() const { return static_cast<float>(AsDouble()); }
  int AsInt() const { return static_cast<int>(AsInteger()); }
  std::string_view str() const;
  std::string AsString() const { return std::string(str()); }

  // Compact JSON text (numbers as the file spelled them), cut off after about `limit` bytes.
  std::string dump(size_t limit = static_cast<size_t>(-1)) const;

 private:
  friend class JsonDocument;
  JsonValue(const JsonDocument* doc, uint32_t index) : doc_(doc), index_(index) {}
  void DumpTo(std::string& out, size_t limit) const;
  const JsonDocument* doc_ = nullptr;
  uint32_t index_ = 0;
};

class JsonDocument {
 public:
  JsonDocument() = default;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;
  JsonDocument(JsonDocument&&) = default;
  JsonDocument& operator=(JsonDocument&&) = default;

  // Parses `text` (copied into the document). False with the byte index (from 0) of the failure
  // and a message when it is not one well-formed JSON value.
  bool Parse(std::string_view text, size_t* errorAt = nullptr, std::string* error = nullptr);
  JsonValue Root() const { return nodes_.empty() ? JsonValue() : JsonValue(this, 0); }

 private:
  friend class JsonValue;
  friend class JsonParser;
  struct Node {
    JsonType type = JsonType::Null;
    uint32_t count = 0;  // elements or members
    uint32_t first = 0;  // their node indices start at children_[first]
    std::string_view key;   // as a member of an object
    std::string_view text;  // strings: the text; numbers: their spelling
    union {
      bool boolean;
      long long integer;
      unsigned long long whole;
      double decimal;
    };
    Node() : integer(0) {}
  };
  std::unique_ptr<std::string> text_;  // views point into it: kept at one address
  std::vector<Node> nodes_;
  std::vector<uint32_t> children_;
  std::deque<std::string> unescaped_;  // strings that held escapes, at stable addresses
};

}  // namespace tarvelo
