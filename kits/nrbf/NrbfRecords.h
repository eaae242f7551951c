#pragma once
// Internal to the reader and the writer: the record kinds and member types of the format they
// share.
#include <cstdint>

namespace tarvelo::nrbf {

// Record kinds of the standard the reader takes and the writer makes.
enum RecordKind : uint8_t {
  kHeader = 0,
  kClassWithMembersAndTypes = 5,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};

// Binary types of class members.
enum BinaryType : uint8_t { kPrimitive = 0, kPrimitiveArray = 7 };

}  // namespace tarvelo::nrbf
