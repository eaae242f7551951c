#pragma once
// The .NET binary serialization stream (MS-NRBF), for one shape of object graph only: a root
// record of a class whose members are primitives or single-dimension primitive arrays (each
// array written as a record of its own, or null). Nothing here knows what the class means, and
// the reader builds nothing the stream names: it returns the class name and the members by name.
//
// The reader accepts what any writer may produce for that shape (members in any order, any
// library name and ids, arrays before or after the class record, referenced or inline, null
// arrays, the root found by the header's root id) and refuses every other record kind. Every
// length is checked against the bytes left before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelo::nrbf {

// The standard's primitive type numbers. Char, Decimal, Null and String are refused.
enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Bytes one value takes in the stream; 0 for the types this reader refuses.
size_t WireSize(PrimitiveType type);
const char* TypeName(PrimitiveType type);

// One value: signed whole numbers (and TimeSpan) as int64_t, unsigned ones (and the raw bits of
// DateTime) as uint64_t, Single and Double as double, Boolean as bool.
using Scalar = std::variant<bool, int64_t, uint64_t, double>;

struct Member {
  std::string name;
  PrimitiveType type = PrimitiveType::Int32;
  bool isArray = false;
  bool isNull = false;          // an array member that holds no array
  std::vector<Scalar> values;   // one for a plain member; the entries of an array

  static Member Int32(std::string name, int32_t value);
  static Member Bool(std::string name, bool value);
  // A null array when `values` is empty-optional.
  static Member Int32Array(std::string name, const std::optional<std::vector<int32_t>>& values);
  static Member BoolArray(std::string name, const std::optional<std::vector<bool>>& values);

  bool operator==(const Member&) const = default;
};

struct Record {
  std::string className;
  std::string libraryName;
  std::vector<Member> members;  // in the stream's order

  const Member* Find(std::string_view memberName) const;
  bool operator==(const Record&) const = default;
};

// Reads a whole stream. False with a reason (naming the byte offset where it helps).
bool Read(std::span<const uint8_t> bytes, Record& out, std::string& error);

// Writes the stream as .NET's own formatter does for this shape: header (root 1), library 2,
// the class record 1 with its members in order, then the arrays as records 3, 4, ... in member
// order (a null array is the null record in place of its reference), then the end record.
// Values are written as their member's type (a value of another kind is converted); members
// must be of the types the reader takes.
std::vector<uint8_t> Write(const Record& record);

}  // namespace tarvelo::nrbf
