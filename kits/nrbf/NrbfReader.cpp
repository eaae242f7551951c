// Reading: one pass over the records, then the root and the references are resolved by id.
#include <cstring>
#include <map>
#include <set>

#include "kits/nrbf/Nrbf.h"
#include "kits/nrbf/NrbfRecords.h"

namespace tarvelo::nrbf {
namespace {

const char* RecordKindName(uint8_t kind) {
  static constexpr const char* kNames[] = {"SerializedStreamHeader",
                                           "ClassWithId",
                                           "SystemClassWithMembers",
                                           "ClassWithMembers",
                                           "SystemClassWithMembersAndTypes",
                                           "ClassWithMembersAndTypes",
                                           "BinaryObjectString",
                                           "BinaryArray",
                                           "MemberPrimitiveTyped",
                                           "MemberReference",
                                           "ObjectNull",
                                           "MessageEnd",
                                           "BinaryLibrary",
                                           "ObjectNullMultiple256",
                                           "ObjectNullMultiple",
                                           "ArraySinglePrimitive",
                                           "ArraySingleObject",
                                           "ArraySingleString",
                                           "",
                                           "",
                                           "",
                                           "MethodCall",
                                           "MethodReturn"};
  return kind < std::size(kNames) && kNames[kind][0] ? kNames[kind] : "unknown";
}

const char* BinaryTypeName(uint8_t type) {
  static constexpr const char* kNames[] = {"Primitive", "String",      "Object",      "SystemClass",
                                           "Class",     "ObjectArray", "StringArray", "PrimitiveArray"};
  return type < std::size(kNames) ? kNames[type] : "unknown";
}

// Thrown inside the reader only; Read() turns it into its error text.
struct Refused {
  std::string why;
};

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return at_; }
  size_t Left() const { return bytes_.size() - at_; }

  void Need(size_t n, const char* what) const {
    if (n > Left()) {
      throw Refused{std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes at offset " +
                    std::to_string(at_) + ", " + std::to_string(Left()) + " left"};
    }
  }

  uint8_t Byte(const char* what) {
    Need(1, what);
    return bytes_[at_++];
  }

  uint64_t Little(size_t n, const char* what) {
    Need(n, what);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += n;
    return v;
  }

  int32_t Int32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Little(4, what))); }

  // A count or length: not negative, and at least `minBytesEach` bytes left for each entry.
  size_t Count(const char* what, size_t minBytesEach) {
    const size_t at = at_;
    const int32_t n = Int32(what);
    if (n < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    const auto count = static_cast<size_t>(n);
    if (minBytesEach > 0 && count > Left() / minBytesEach) {
      Fail(at, std::string("truncated: ") + what + " of " + std::to_string(count) + " does not fit in the " +
                   std::to_string(Left()) + " bytes left");
    }
    return count;
  }

  // A length-prefixed string: its length in 7-bit groups (at most 5 bytes, below 2^31), then UTF-8.
  std::string String(const char* what) {
    const size_t at = at_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = Byte(what);
      if (i == 4 && (b & 0xF8) != 0) Fail(at, std::string(what) + ": string length out of range");
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    Need(length, what);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return s;
  }

  [[noreturn]] static void Fail(size_t offset, const std::string& why) {
    throw Refused{why + " (offset " + std::to_string(offset) + ")"};
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

PrimitiveType Primitive(Cursor& c, const char* what) {
  const size_t at = c.Offset();
  const uint8_t raw = c.Byte(what);
  const auto type = static_cast<PrimitiveType>(raw);
  if (WireSize(type) == 0) {
    Cursor::Fail(at, std::string(what) + ": primitive type " + std::to_string(raw) + " (" + TypeName(type) +
                         ") is not read");
  }
  return type;
}

Scalar Value(Cursor& c, PrimitiveType type) {
  const size_t at = c.Offset();
  const size_t size = WireSize(type);
  const uint64_t raw = c.Little(size, "a value");
  switch (type) {
    case PrimitiveType::Boolean:
      if (raw > 1) Cursor::Fail(at, "a Boolean of " + std::to_string(raw));
      return raw == 1;
    case PrimitiveType::SByte:
      return static_cast<int64_t>(static_cast<int8_t>(raw));
    case PrimitiveType::Int16:
      return static_cast<int64_t>(static_cast<int16_t>(raw));
    case PrimitiveType::Int32:
      return static_cast<int64_t>(static_cast<int32_t>(raw));
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
      return static_cast<int64_t>(raw);
    case PrimitiveType::Single: {
      const auto bits = static_cast<uint32_t>(raw);
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      return static_cast<double>(f);
    }
    case PrimitiveType::Double: {
      double d = 0;
      std::memcpy(&d, &raw, sizeof d);
      return d;
    }
    default:
      return raw;  // Byte, UInt16, UInt32, UInt64, DateTime
  }
}

struct Array {
  PrimitiveType type;
  std::vector<Scalar> values;
};

struct ClassRecord {
  int32_t objectId = 0;
  std::string name;
  int32_t libraryId = 0;
  std::vector<Member> members;
  std::vector<int32_t> references;  // per member: the array id it names, 0 when none
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : c_(bytes) {}

  Record Run() {
    Header();
    while (true) {
      const size_t at = c_.Offset();
      const uint8_t kind = c_.Byte("a record");
      if (kind == kMessageEnd) break;
      switch (kind) {
        case kBinaryLibrary:
          Library(at);
          break;
        case kClassWithMembersAndTypes:
          if (haveClass_) Cursor::Fail(at, "a second class record");
          Class(at);
          break;
        case kArraySinglePrimitive:
          ArrayRecord(at);
          break;
        default:
          Refuse(at, kind);
      }
    }
    return Resolve();
  }

 private:
  [[noreturn]] static void Refuse(size_t at, uint8_t kind) {
    Cursor::Fail(at, "record kind " + std::to_string(kind) + " (" + RecordKindName(kind) + ") is not read");
  }

  void Header() {
    if (c_.Byte("the header") != kHeader) Cursor::Fail(0, "not a serialization stream: no header record");
    rootId_ = c_.Int32("the header");
    c_.Int32("the header");  // header id: unused by object graphs
    const int32_t major = c_.Int32("the header");
    const int32_t minor = c_.Int32("the header");
    if (major != 1 || minor != 0) {
      Cursor::Fail(1, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    }
  }

  void NewId(int32_t id, size_t at) {
    if (id == 0) Cursor::Fail(at, "an id of 0");
    if (!ids_.insert(id).second) Cursor::Fail(at, "id " + std::to_string(id) + " given twice");
  }

  // Libraries have ids of their own; writers number them among the objects, but nothing
  // requires it.
  void Library(size_t at) {
    const int32_t id = c_.Int32("a library");
    if (id == 0 || libraries_.count(id)) Cursor::Fail(at, "library id " + std::to_string(id) + " given twice or 0");
    libraries_[id] = c_.String("a library name");
  }

  void Class(size_t at) {
    ClassRecord& k = class_;
    haveClass_ = true;
    k.objectId = c_.Int32("a class record");
    NewId(k.objectId, at);
    k.name = c_.String("a class name");
    // Each member takes at least a name length, a binary type and one byte of value.
    const size_t count = c_.Count("the member count", 3);
    std::set<std::string, std::less<>> names;
    k.members.resize(count);
    k.references.assign(count, 0);
    for (Member& m : k.members) {
      const size_t nameAt = c_.Offset();
      m.name = c_.String("a member name");
      if (!names.insert(m.name).second) Cursor::Fail(nameAt, "member \"" + m.name + "\" given twice");
    }
    for (Member& m : k.members) {
      const size_t typeAt = c_.Offset();
      const uint8_t binary = c_.Byte("a member type");
      if (binary != kPrimitive && binary != kPrimitiveArray) {
        Cursor::Fail(typeAt, "member \"" + m.name + "\" is of binary type " + std::to_string(binary) + " (" +
                                 BinaryTypeName(binary) + "); only primitives and primitive arrays are read");
      }
      m.isArray = binary == kPrimitiveArray;
    }
    for (Member& m : k.members) m.type = Primitive(c_, "a member's primitive type");
    k.libraryId = c_.Int32("a class record");
    if (!libraries_.count(k.libraryId)) {
      Cursor::Fail(at, "class \"" + k.name + "\" names library " + std::to_string(k.libraryId) + ", not given before it");
    }
    for (size_t i = 0; i < count; ++i) MemberValue(k.members[i], k.references[i]);
  }

  void MemberValue(Member& m, int32_t& reference) {
    if (!m.isArray) {
      m.values.push_back(Value(c_, m.type));
      return;
    }
    while (true) {
      const size_t at = c_.Offset();
      const uint8_t kind = c_.Byte("a member value");
      switch (kind) {
        case kBinaryLibrary:  // a writer may put a library just before the record that needs it
          Library(at);
          continue;
        case kMemberReference:
          reference = c_.Int32("a member reference");
          if (reference == 0) Cursor::Fail(at, "a reference to id 0");
          return;
        case kObjectNull:
          m.isNull = true;
          return;
        case kArraySinglePrimitive:
          reference = ArrayRecord(at);
          return;
        default:
          Refuse(at, kind);
      }
    }
  }

  int32_t ArrayRecord(size_t at) {
    const int32_t id = c_.Int32("an array record");
    NewId(id, at);
    const size_t lengthAt = c_.Offset();
    const int32_t length = c_.Int32("an array length");
    if (length < 0) Cursor::Fail(lengthAt, "an array length of " + std::to_string(length));
    const PrimitiveType type = Primitive(c_, "an array's primitive type");
    const size_t n = static_cast<size_t>(length);
    if (n > c_.Left() / WireSize(type)) {
      Cursor::Fail(lengthAt, "truncated: an array of " + std::to_string(n) + " " + TypeName(type) +
                                 " values does not fit in the " + std::to_string(c_.Left()) + " bytes left");
    }
    Array& a = arrays_[id];
    a.type = type;
    a.values.reserve(n);
    for (size_t i = 0; i < n; ++i) a.values.push_back(Value(c_, type));
    return id;
  }

  Record Resolve() {
    if (!haveClass_) throw Refused{"no class record"};
    if (rootId_ != class_.objectId) {
      throw Refused{"the root object " + std::to_string(rootId_) + " is not the class record " +
                    std::to_string(class_.objectId)};
    }
    Record r;
    r.className = class_.name;
    r.libraryName = libraries_[class_.libraryId];
    r.members = std::move(class_.members);
    for (size_t i = 0; i < r.members.size(); ++i) {
      Member& m = r.members[i];
      const int32_t id = class_.references[i];
      if (!m.isArray || m.isNull) continue;
      auto it = arrays_.find(id);
      if (it == arrays_.end()) {
        throw Refused{"member \"" + m.name + "\" refers to object " + std::to_string(id) + ", which is no primitive array"};
      }
      if (it->second.type != m.type) {
        throw Refused{"member \"" + m.name + "\" is declared an array of " + TypeName(m.type) + " but refers to one of " +
                      TypeName(it->second.type)};
      }
      m.values = it->second.values;
    }
    return r;
  }

  Cursor c_;
  int32_t rootId_ = 0;
  std::set<int32_t> ids_;
  std::map<int32_t, std::string> libraries_;
  std::map<int32_t, Array> arrays_;
  ClassRecord class_;
  bool haveClass_ = false;
};

}  // namespace

size_t WireSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

const char* TypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "unknown";
}

bool Read(std::span<const uint8_t> bytes, Record& out, std::string& error) {
  try {
    out = Reader(bytes).Run();
    return true;
  } catch (const Refused& r) {
    error = r.why;
    return false;
  }
}

const Member* Record::Find(std::string_view memberName) const {
  for (const Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

}  // namespace tarvelo::nrbf
