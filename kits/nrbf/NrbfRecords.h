#pragma once
// Internal to the reader and the writer: the record kinds and member types of the format they
// share.
#include <cstdint>

namespace tarvelo::nrbf {

// Record kinds of the standard.
enum RecordKind : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Binary types of class members and array elements.
enum BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

}  // namespace tarvelo::nrbf
