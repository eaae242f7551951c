#pragma once
// The .NET binary serialization stream (MS-NRBF), read for one shape of object graph: a root
// record of a class whose members of interest are primitives or single-dimension primitive
// arrays. Nothing here knows what the class means, and the reader builds nothing the stream
// names: it returns the class name and those members by name.
//
// The reader accepts what any writer may produce for that shape: members in any order, any
// library name and ids, arrays before or after the class record, referenced or inline, as
// their own record kind or as a general array record, null arrays, a class record that gives
// no member types (the caller names the types of the classes it knows), a root that takes its
// class from an earlier record, Booleans of any byte (non-zero is true), and the root found by
// the header's root id. Members of other kinds (strings, nested records of the same or another
// class of the stream's libraries, arrays of those, boxed values) are read past and named in
// `skipped`. Record kinds that name a system type to make, and remote calls, are refused. Every
// length is checked against the bytes left before anything is allocated, and arrays are kept
// as the bytes they were read from, so a stream takes memory proportional to its size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelo::nrbf {

// The standard's primitive type numbers. Null and String are no member types; Char and
// Decimal members are read past.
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

// Bytes one value takes in the stream; 0 for the types of no fixed width.
size_t WireSize(PrimitiveType type);
const char* TypeName(PrimitiveType type);

// One value: signed whole numbers (and TimeSpan) as int64_t, unsigned ones (and the raw bits of
// DateTime) as uint64_t, Single and Double as double, Boolean as bool.
using Scalar = std::variant<bool, int64_t, uint64_t, double>;

struct Member {
  std::string name;
  PrimitiveType type = PrimitiveType::Int32;
  bool isArray = false;
  bool isNull = false;  // an array member that holds no array
  // The values as the stream holds them, WireSize(type) bytes each, little-endian (Booleans as
  // 0 or 1): one for a plain member, the entries of an array.
  std::vector<uint8_t> data;

  size_t Count() const;
  Scalar At(size_t index) const;

  static Member Of(std::string name, PrimitiveType type, Scalar value);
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
  std::vector<Member> members;       // in the stream's order
  std::vector<std::string> skipped;  // members of other kinds, read past, in the stream's order

  const Member* Find(std::string_view memberName) const;
  bool operator==(const Record&) const = default;
};

// What a caller knows of a class, for records that come without member types: each member's
// primitive type and whether it is an array of it.
struct MemberShape {
  std::string name;
  PrimitiveType type = PrimitiveType::Int32;
  bool isArray = false;
};
struct ClassShape {
  std::string className;
  std::vector<MemberShape> members;
};

// Reads a whole stream. False with a reason (naming the byte offset where it helps). A record
// without member types is read only for a class of `known`, and only when each of its members
// is one the shape names.
bool Read(std::span<const uint8_t> bytes, Record& out, std::string& error, std::span<const ClassShape> known = {});

// Writes the stream as .NET's own formatter does for this shape: header (root 1), library 2,
// the class record 1 with its members in order, then the arrays as records 3, 4, ... in member
// order (a null array is the null record in place of its reference), then the end record.
std::vector<uint8_t> Write(const Record& record);

}  // namespace tarvelo::nrbf
