// Reading: one pass over the records, keeping only where the root's values and the primitive
// arrays lie in the input; then the root is put together and every reference checked by id.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "kits/nrbf/Nrbf.h"
#include "kits/nrbf/NrbfRecords.h"

namespace tarvelo::nrbf {
namespace {

// Nested records deeper than this are refused rather than followed (each level is a call).
constexpr int kMaxDepth = 64;

// The table is indexed by the kind's number. 18 to 20 have no name, so their empty entries keep
// MethodCall at 21 and MethodReturn at 22.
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
  // The range test comes first, since the byte is whatever the stream holds; the empty entries
  // also read as "unknown".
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

[[gnu::noinline]] std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// A reading position in bytes the cursor does not own, so they must outlive it. Reads go through
// Need before the position moves, so it stays within the input, and a read that does not fit
// throws Refused.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return at_; }
  size_t Left() const { return bytes_.size() - at_; }
  // No check is made here: callers pass offsets of bytes that the cursor has already moved past.
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

  void Need(size_t n, const char* what) const {
    // Compared with what is left instead of adding n to the position, so a huge n cannot wrap
    // around and seem to fit.
    if (n > Left()) {
      throw Refused{Join({"truncated: ", what, " needs ", std::to_string(n), " bytes at offset ", std::to_string(at_), ", ", std::to_string(Left()), " left"})};
    }
  }

  void Skip(size_t n, const char* what) {
    Need(n, what);
    at_ += n;
  }

  uint8_t Byte(const char* what) {
    Need(1, what);
    return bytes_[at_++];
  }

  uint64_t Little(size_t n, const char* what) {
    Need(n, what);
    uint64_t v = 0;
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (1 << 8) = 300, whatever the byte
    // order of the machine.
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += n;
    return v;
  }

  int32_t Int32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Little(4, what))); }

  // A count or length: not negative, and at least `minBytesEach` bytes left for each entry.
  size_t Count(const char* what, size_t minBytesEach) {
    // The start of the field is kept because the error should point at the count itself, not at
    // what follows it.
    const size_t at = at_;
    const int32_t n = Int32(what);
    if (n < 0) Fail(at, what, " is negative (", std::to_string(n), ")");
    const auto count = static_cast<size_t>(n);
    // Dividing the bytes left avoids a product that could overflow. With 100 bytes left and 2
    // bytes for each entry, a count of 51 is refused before the caller allocates for it.
    if (minBytesEach > 0 && count > Left() / minBytesEach) {
      Fail(at, "truncated: ", what, " of ", std::to_string(count), " does not fit in the ", std::to_string(Left()), " bytes left");
    }
    return count;
  }

  // A length-prefixed string: its length in 7-bit groups (at most 5 bytes, below 2^31), then
  // UTF-8. Returns where its text starts; the cursor is past it.
  size_t StringAt(const char* what, size_t& length) {
    const size_t at = at_;
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = Byte(what);
      // Four groups give 28 bits, so the fifth byte may add only three more. The mask also refuses
      // its continuation bit, which ends the loop here at the latest.
      if (i == 4 && (b & 0xF8) != 0) Fail(at, what, ": string length out of range");
      // Low groups come first: AC 02 is 0x2C + (2 << 7) = 300.
      n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    Need(n, what);
    const size_t start = at_;
    at_ += n;
    length = n;
    return start;
  }

  std::string String(const char* what) {
    size_t length = 0;
    const size_t start = StringAt(what, length);
    return std::string(reinterpret_cast<const char*>(At(start)), length);
  }

  std::string_view View(size_t start, size_t length) const {
    return std::string_view(reinterpret_cast<const char*>(At(start)), length);
  }

  // The parts of the reason are joined out of line: GCC 12 warns falsely (-Warray-bounds) on
  // string concatenations inlined into the reader.
  template <class... Parts>
  [[noreturn]] static void Fail(size_t offset, const Parts&... parts) {
    // The parts may be views of temporaries such as to_string results; Join copies their text
    // before those end.
    throw Refused{Join({std::string_view(parts)..., " (offset ", std::to_string(offset), ")"})};
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// A member's or an array element's type as a class record or a general array gives it.
struct MemberType {
  uint8_t binary = kPrimitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // for primitives and primitive arrays
};

// A class as its record describes it; member names point into the input.
struct ClassInfo {
  std::string name;
  int32_t libraryId = 0;
  std::vector<std::pair<size_t, size_t>> names;  // start and length in the input
  // Runs parallel to `names`: the same index means the same member.
  std::vector<MemberType> types;
};

// A value of the root as read: its bytes in the input, or the object it is or names.
struct Value {
  // kNone is left for a Char or Decimal that was read past, kRaw uses `type` and `offset`, and
  // kObject uses `id`, whether the object was written in place or referenced.
  enum Kind : uint8_t { kNone, kRaw, kObject, kNull } kind = kNone;
  PrimitiveType type = PrimitiveType::Int32;
  size_t offset = 0;
  int32_t id = 0;
};

// A single-dimension array of primitives, where its values lie in the input.
struct PrimitiveArray {
  int32_t id = 0;
  PrimitiveType type = PrimitiveType::Int32;
  size_t offset = 0;
  size_t count = 0;
};

// The offset and count must come from values already checked against the input, since nothing is
// checked again here.
std::vector<uint8_t> CopyValues(const Cursor& c, PrimitiveType type, size_t offset, size_t count) {
  const size_t size = WireSize(type);
  std::vector<uint8_t> out(c.At(offset), c.At(offset) + count * size);
  // Any byte but 0 is true, as .NET reads it; kept as 1 so equal records hold equal bytes.
  if (type == PrimitiveType::Boolean) {
    for (uint8_t& b : out) b = b != 0;
  }
  return out;
}

// Reads one stream once: the lists below fill up during Run and are not cleared. It holds views of
// the input and of the known shapes, so both must outlive it. Problems leave as Refused.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, std::span<const ClassShape> known) : c_(bytes), known_(known) {}

  Record Run() {
    Header();
    // Only the end record leaves the loop normally. A stream that stops without one runs into the
    // truncation error of Byte, and bytes after the end record are not looked at.
    while (true) {
      const size_t at = c_.Offset();
      const uint8_t kind = c_.Byte("a record");
      if (kind == kMessageEnd) break;
      if (kind == kBinaryLibrary) {
        Library(at);
      } else {
        ObjectRecord(kind, at, 0);
      }
    }
    // Must come before Resolve, which searches `ids_` and `arrays_` by halving and so needs them
    // sorted.
    CheckIds();
    return Resolve();
  }

 private:
  [[noreturn]] static void Refuse(size_t at, uint8_t kind) {
    if (kind == kSystemClassWithMembers || kind == kSystemClassWithMembersAndTypes) {
      Cursor::Fail(at, "record kind ", std::to_string(kind), " (", RecordKindName(kind), ") names a system type to make and is not read");
    }
    Cursor::Fail(at, "record kind ", std::to_string(kind), " (", RecordKindName(kind), ") is not read here");
  }

  void Header() {
    if (c_.Byte("the header") != kHeader) Cursor::Fail(0, "not a serialization stream: no header record");
    // Known before the first object, so that Class can recognise the root as it passes and keep
    // its values.
    rootId_ = c_.Int32("the header");
    c_.Int32("the header");  // header id: unused by object graphs
    const int32_t major = c_.Int32("the header");
    const int32_t minor = c_.Int32("the header");
    if (major != 1 || minor != 0) {
      Cursor::Fail(1, "format version ", std::to_string(major), ".", std::to_string(minor), ", expected 1.0");
    }
  }

  void NewId(int32_t id, size_t at) {
    // Only 0 is refused here. Repeated ids come to light in CheckIds, once all of them are
    // gathered.
    if (id == 0) Cursor::Fail(at, "an id of 0");
    ids_.emplace_back(id, at);
  }

  // Libraries have ids of their own; writers number them among the objects, but nothing
  // requires it.
  void Library(size_t at) {
    const int32_t id = c_.Int32("a library");
    if (id == 0 || libraries_.count(id)) Cursor::Fail(at, "library id ", std::to_string(id), " given twice or 0");
    libraries_[id] = c_.String("a library name");
  }

  void KnownLibrary(int32_t id, size_t at, const std::string& whose) {
    // Unlike objects, which may be referenced before they appear, a library has to come before the
    // first class that names it.
    if (!libraries_.count(id)) {
      Cursor::Fail(at, whose, " names library ", std::to_string(id), ", not given before it");
    }
  }

  // The record of one object, at the top level or as a value; returns its id.
  int32_t ObjectRecord(uint8_t kind, size_t at, int depth) {
    // Top-level records have depth 0, and each member value or array entry read as a record adds
    // one, so a record at depth 64 is still read and one at 65 is refused.
    if (depth > kMaxDepth) Cursor::Fail(at, "records nested more than ", std::to_string(kMaxDepth), " deep");
    switch (kind) {
      case kClassWithId:
      case kClassWithMembers:
      case kClassWithMembersAndTypes:
        return Class(kind, at, depth);
      case kBinaryObjectString: {
        const int32_t id = c_.Int32("a string record");
        // The text is dropped but the id is kept, so that references to this string pass CheckIds.
        NewId(id, at);
        size_t length = 0;
        c_.StringAt("a string", length);
        return id;
      }
      case kArraySinglePrimitive:
        return SinglePrimitiveArray(at);
      case kArraySingleObject:
      case kArraySingleString: {
        const int32_t id = c_.Int32("an array record");
        NewId(id, at);
        // No minimum size is asked for each entry, because one short run of nulls can stand for
        // many of them. Nothing is allocated by this length either.
        Elements(c_.Count("an array length", 0), depth);
        return id;
      }
      case kBinaryArray:
        return GeneralArray(at, depth);
      default:
        // References, nulls and boxed primitives at the top level end here too, since only
        // RecordValue takes those.
        Refuse(at, kind);
    }
  }

  // A member type of a class record or a general array, with its additional information.
  void AdditionalInfo(MemberType& t, size_t typeAt, bool arrayElement) {
    switch (t.binary) {
      case kPrimitive:
      case kPrimitiveArray: {
        const size_t at = c_.Offset();
        t.primitive = static_cast<PrimitiveType>(c_.Byte("a primitive type"));
        const bool variable = t.primitive == PrimitiveType::Char || t.primitive == PrimitiveType::Decimal;
        // Char and Decimal have no fixed width and pass only as plain members, which SkipVariable
        // can step over. In arrays they must stop here, because PrimitiveValues divides by the
        // width.
        if (WireSize(t.primitive) == 0 && !(variable && t.binary == kPrimitive && !arrayElement)) {
          Cursor::Fail(at, "primitive type ", std::to_string(static_cast<int>(t.primitive)), " (", TypeName(t.primitive), ") is not read here");
        }
        break;
      }
      case kSystemClass:
        // Fail does not return, so this case cannot fall through into the next.
        Cursor::Fail(typeAt, "binary type 3 (SystemClass) names a system type to make and is not read");
      case kClass: {
        // The name is read only to move past it; what counts is that its library is known.
        c_.String("a class name");
        KnownLibrary(c_.Int32("a class's library"), typeAt, "a member's class");
        break;
      }
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray:
        break;
      default:
        Cursor::Fail(typeAt, "binary type ", std::to_string(t.binary), " (", BinaryTypeName(t.binary), ")");
    }
  }

  const ClassShape* Shape(const std::string& name) const {
    for (const ClassShape& s : known_) {
      if (s.className == name) return &s;
    }
    return nullptr;
  }

  size_t NewClassInfo(uint8_t kind, size_t at) {
    ClassInfo k;
    k.name = c_.String("a class name");
    // Each member takes at least its name's length byte and, with types, a binary type.
    const size_t count = c_.Count("the member count", kind == kClassWithMembersAndTypes ? 2 : 1);
    // Count has already matched the number of members to the bytes left, so this allocation stays
    // in proportion to the input.
    k.names.resize(count);
    for (auto& [start, length] : k.names) start = c_.StringAt("a member name", length);
    // The same name twice would make "which one" up to the reader.
    std::vector<std::pair<std::string_view, size_t>> sorted;
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i) sorted.emplace_back(c_.View(k.names[i].first, k.names[i].second), i);
    std::sort(sorted.begin(), sorted.end());
    // Sorting has put equal names side by side, so comparing neighbours is enough.
    for (size_t i = 1; i < sorted.size(); ++i) {
      if (sorted[i].first == sorted[i - 1].first) {
        Cursor::Fail(at, "member \"", sorted[i].first, "\" given twice");
      }
    }
    k.types.resize(count);
    if (kind == kClassWithMembersAndTypes) {
      // The stream gives the type bytes of all members first and only then their additional
      // information, so two loops are needed. An Int32 followed by an Int32 array reads 0, 7, then
      // 8, 8. The offsets are kept so that errors in the second loop can point back at the type
      // byte.
      std::vector<size_t> typeAt(count);
      for (size_t i = 0; i < count; ++i) {
        typeAt[i] = c_.Offset();
        k.types[i].binary = c_.Byte("a member type");
        if (k.types[i].binary > kPrimitiveArray) {
          Cursor::Fail(typeAt[i], "member \"", c_.View(k.names[i].first, k.names[i].second), "\" is of binary type ", std::to_string(k.types[i].binary), " (unknown)");
        }
      }
      for (size_t i = 0; i < count; ++i) AdditionalInfo(k.types[i], typeAt[i], false);
    } else {
      // No member types in the stream: the class's own declaration gives them.
      const ClassShape* shape = Shape(k.name);
      if (!shape) Cursor::Fail(at, "class \"", k.name, "\" comes without member types, and this reader does not know it");
      for (size_t i = 0; i < count; ++i) {
        const std::string_view name = c_.View(k.names[i].first, k.names[i].second);
        // The order is free, and the shape may name members that the stream lacks, but not the
        // other way round: without its type, the width of a value is unknown and nothing after it
        // could be read.
        const auto found = std::find_if(shape->members.begin(), shape->members.end(),
                                        [&](const MemberShape& m) { return m.name == name; });
        if (found == shape->members.end()) {
          Cursor::Fail(at, "member \"", name, "\" of \"", k.name, "\" comes without a type and is not one of the class's known members");
        }
        // A shape can express just these two kinds, so strings or nested objects cannot be
        // described this way.
        k.types[i] = {found->isArray ? kPrimitiveArray : kPrimitive, found->type};
      }
    }
    // The library id stands last in the record, after the member types, so it can be checked only
    // now.
    k.libraryId = c_.Int32("a class record");
    KnownLibrary(k.libraryId, at, "class \"" + k.name + "\"");
    infos_.push_back(std::move(k));
    // An index rather than a copy, so that objects of the same class share one description.
    return infos_.size() - 1;
  }

  int32_t Class(uint8_t kind, size_t at, int depth) {
    const int32_t id = c_.Int32("a class record");
    NewId(id, at);
    size_t info = 0;
    if (kind == kClassWithId) {
      // The id of an earlier object whose class this one shares. If object 5 names object 1, both
      // get the same index into `infos_`, and names and types are not repeated in the stream.
      const int32_t metadata = c_.Int32("a class record");
      const auto it = classOf_.find(metadata);
      if (it == classOf_.end()) {
        Cursor::Fail(at, "object ", std::to_string(id), " takes its class from object ", std::to_string(metadata), ", which no class record before it gave");
      }
      info = it->second;
    } else {
      info = NewClassInfo(kind, at);
    }
    // Set before the members are read, so that a nested record can already take its class from the
    // object around it, as in a chain of nodes of one class.
    classOf_[id] = info;
    const bool root = id == rootId_;
    if (root) {
      rootInfo_ = info;
      rootValues_.assign(infos_[info].types.size(), Value{});
    }
    // Members' values; nested records may add classes, so the class is looked up by index.
    for (size_t i = 0; i < infos_[info].types.size(); ++i) {
      // Read for every object, root or not, since the cursor has to get past the values and the
      // ids inside them must be noted.
      const Value v = MemberValue(infos_[info].types[i], depth);
      if (root) rootValues_[i] = v;
    }
    return id;
  }

  // Char is one UTF-8 sequence; Decimal is its text.
  void SkipVariable(PrimitiveType type) {
    // A Decimal is written as length-prefixed text, so its length tells how far to go.
    if (type == PrimitiveType::Decimal) {
      size_t length = 0;
      c_.StringAt("a Decimal", length);
      return;
    }
    const size_t at = c_.Offset();
    const uint8_t lead = c_.Byte("a Char");
    // The lead byte tells how many bytes follow: 0x41 none, 0xC3 one, 0xE2 two, 0xF0 three. 9
    // marks a byte that cannot start a sequence, such as 0x80.
    const size_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 9;
    if (more == 9) Cursor::Fail(at, "a Char that is no UTF-8 sequence");
    c_.Skip(more, "a Char");
  }

  Value Primitive(PrimitiveType type) {
    if (WireSize(type) == 0) {
      SkipVariable(type);
      // An empty Value of kind kNone, which Resolve turns into an entry of `skipped`.
      return {};
    }
    // The offset is taken before the cursor moves past the value; the bytes themselves are copied
    // only in Resolve.
    Value v{Value::kRaw, type, c_.Offset(), 0};
    c_.Skip(WireSize(type), "a value");
    return v;
  }

  Value MemberValue(const MemberType& t, int depth) {
    // Primitive members stand bare, with no record kind in front, so only the declared type tells
    // how to read them. Members of the other types begin with a kind byte.
    if (t.binary == kPrimitive) return Primitive(t.primitive);
    size_t nulls = 0;
    // Passing no array name makes RecordValue refuse runs of nulls, which would otherwise cover
    // several members at once.
    return RecordValue(depth + 1, nullptr, nulls);
  }

  // A value written as a record. Runs of nulls are taken only in arrays (`nulls` then counts
  // them; `inArray` is where to say so).
  Value RecordValue(int depth, const char* inArray, size_t& nulls) {
    nulls = 0;
    while (true) {
      const size_t at = c_.Offset();
      const uint8_t kind = c_.Byte("a value");
      switch (kind) {
        case kBinaryLibrary:  // a writer may put a library just before the record that needs it
          Library(at);
          // Goes round the loop again, since the value itself still follows the library.
          continue;
        case kMemberReference: {
          const int32_t id = c_.Int32("a member reference");
          if (id == 0) Cursor::Fail(at, "a reference to id 0");
          // The object may come later in the stream, so whether it exists is checked in CheckIds.
          references_.emplace_back(id, at);
          return {Value::kObject, PrimitiveType::Int32, 0, id};
        }
        case kObjectNull:
          nulls = 1;
          return {Value::kNull};
        case kObjectNullMultiple256:
        case kObjectNullMultiple:
          if (!inArray) Refuse(at, kind);
          // The first kind has its count in one byte, the second in four. The count is checked
          // against the array's length in Elements.
          nulls = kind == kObjectNullMultiple256 ? c_.Byte("a run of nulls") : c_.Count("a run of nulls", 0);
          return {Value::kNull};
        case kMemberPrimitiveTyped: {
          const size_t typeAt = c_.Offset();
          const auto type = static_cast<PrimitiveType>(c_.Byte("a primitive type"));
          // A width of 0 also covers numbers that the enum does not name. Char and Decimal have
          // that width too but are let through, because Primitive can step over them.
          if (type == PrimitiveType::Null || type == PrimitiveType::String || WireSize(type) == 0) {
            if (type != PrimitiveType::Char && type != PrimitiveType::Decimal) {
              Cursor::Fail(typeAt, "primitive type ", std::to_string(static_cast<int>(type)), " (", TypeName(type), ") is not read here");
            }
          }
          return Primitive(type);
        }
        default:
          // An object written in place is reported by its id, just like a reference, so Resolve
          // need not tell the two apart.
          return {Value::kObject, PrimitiveType::Int32, 0, ObjectRecord(kind, at, depth)};
      }
    }
  }

  // The entries of an array of objects or strings: records, nulls and runs of nulls.
  void Elements(uint64_t count, int depth) {
    // Each turn reads at least a kind byte, so the input's size bounds the work even when the
    // count is huge.
    while (count > 0) {
      const size_t at = c_.Offset();
      size_t nulls = 0;
      RecordValue(depth + 1, "an array", nulls);
      // Checked before the subtraction, because the unsigned count would wrap around.
      if (nulls > count) Cursor::Fail(at, "a run of ", std::to_string(nulls), " nulls past the array's end");
      // A run uses up its entries at once: with 10 left, a run of 7 leaves 3. A reference or an
      // object leaves `nulls` at 0 and takes one entry.
      count -= nulls ? nulls : 1;
    }
  }

  int32_t SinglePrimitiveArray(size_t at) {
    const int32_t id = c_.Int32("an array record");
    NewId(id, at);
    const size_t lengthAt = c_.Offset();
    // The length stands before the element type, so whether the values fit can be judged only in
    // PrimitiveValues, once their width is known.
    const int32_t length = c_.Int32("an array length");
    if (length < 0) Cursor::Fail(lengthAt, "an array length of ", std::to_string(length));
    MemberType t{kPrimitiveArray};
    // Also makes sure that the width is not 0 before PrimitiveValues divides by it.
    AdditionalInfo(t, c_.Offset(), true);
    PrimitiveValues(id, t.primitive, static_cast<size_t>(length), lengthAt, true);
    return id;
  }

  void PrimitiveValues(int32_t id, PrimitiveType type, size_t n, size_t lengthAt, bool usable) {
    // With 100 bytes left, 25 Int32 values fit and 26 are refused. Dividing keeps the product
    // below from overflowing.
    if (n > c_.Left() / WireSize(type)) {
      Cursor::Fail(lengthAt, "truncated: an array of ", std::to_string(n), " ", TypeName(type), " values does not fit in the ", std::to_string(c_.Left()), " bytes left");
    }
    // Arrays of other shapes are left out of the list, though their ids are known. A member
    // declared as a primitive array that refers to one is therefore refused in Resolve.
    if (usable) arrays_.push_back({id, type, c_.Offset(), n});
    c_.Skip(n * WireSize(type), "an array's values");
  }

  // BinaryArray: any rank, jagged or rectangular, with lower bounds or not. Only a single
  // dimension of primitives from 0 can stand for a primitive array member; the rest is read past.
  int32_t GeneralArray(size_t at, int depth) {
    const int32_t id = c_.Int32("an array record");
    NewId(id, at);
    const size_t typeAt = c_.Offset();
    // 0 is a single dimension, 1 jagged and 2 rectangular; 3 to 5 are the same three with lower
    // bounds.
    const uint8_t shape = c_.Byte("an array's kind");
    if (shape > 5) Cursor::Fail(typeAt, "array kind ", std::to_string(shape), " (unknown)");
    // Each dimension has a 4-byte length, so the rank is checked against the bytes left for these.
    const size_t rank = c_.Count("an array's rank", 4);
    if (rank == 0) Cursor::Fail(typeAt, "an array of rank 0");
    uint64_t total = 1;
    const size_t lengthAt = c_.Offset();
    for (size_t i = 0; i < rank; ++i) {
      const uint64_t length = c_.Count("an array length", 0);
      // .NET's arrays hold fewer than 2^31 entries.
      total = length == 0 || total == 0 ? 0 : total * length;
      // Tested after each dimension: the total so far is below 2^31 and so is the next length, so
      // their product fits in 64 bits. Lengths 3 and 4 give 12, and one length of 0 makes the
      // whole array empty.
      if (total > 0x7FFFFFFF) Cursor::Fail(lengthAt, "an array of more than 2^31 entries");
    }
    bool fromZero = true;
    if (shape >= 3) {
      // The read stands left of && on purpose: with the operands swapped, the first bound other
      // than 0 would leave the later ones unread, and the element type would be taken from the
      // wrong place.
      for (size_t i = 0; i < rank; ++i) fromZero = c_.Int32("an array's lower bound") == 0 && fromZero;
    }
    MemberType element;
    const size_t elementAt = c_.Offset();
    element.binary = c_.Byte("an array's element type");
    if (element.binary > kPrimitiveArray) Cursor::Fail(elementAt, "array element type ", std::to_string(element.binary));
    AdditionalInfo(element, elementAt, true);
    if (element.binary == kPrimitive) {
      const bool single = (shape == 0 || shape == 3) && rank == 1 && fromZero;
      // The values lie one after another whatever the rank, so the total is enough to move past
      // them.
      PrimitiveValues(id, element.primitive, static_cast<size_t>(total), lengthAt, single);
    } else {
      Elements(total, depth);
    }
    return id;
  }

  // Every id once, and every reference to an object the stream holds.
  void CheckIds() {
    std::sort(ids_.begin(), ids_.end());
    for (size_t i = 1; i < ids_.size(); ++i) {
      if (ids_[i].first == ids_[i - 1].first) {
        // The later offset is reported, which is where the id was repeated.
        Cursor::Fail(std::max(ids_[i].second, ids_[i - 1].second), "id ", std::to_string(ids_[i].first), " given twice");
      }
    }
    for (const auto& [id, at] : references_) {
      // Offset 0 sorts no later than any record of this id, so the search lands on the id's entry
      // if there is one.
      const auto it = std::lower_bound(ids_.begin(), ids_.end(), std::pair<int32_t, size_t>(id, 0));
      if (it == ids_.end() || it->first != id) {
        Cursor::Fail(at, "a reference to object ", std::to_string(id), ", which the stream does not hold");
      }
    }
    // Sorted by id for ArrayById. The list no longer changes after this, so the pointers that
    // ArrayById returns stay valid.
    std::sort(arrays_.begin(), arrays_.end(), [](const PrimitiveArray& a, const PrimitiveArray& b) { return a.id < b.id; });
  }

  const PrimitiveArray* ArrayById(int32_t id) const {
    const auto it = std::lower_bound(arrays_.begin(), arrays_.end(), id,
                                     [](const PrimitiveArray& a, int32_t want) { return a.id < want; });
    return it != arrays_.end() && it->id == id ? &*it : nullptr;
  }

  Record Resolve() {
    // No class record had the root's id. The error tells apart an object of another kind under
    // that id, a stream without classes, and classes that all have other ids.
    if (rootInfo_ == kNoRoot) {
      const auto root = std::lower_bound(ids_.begin(), ids_.end(), std::pair<int32_t, size_t>(rootId_, 0));
      if (root != ids_.end() && root->first == rootId_) {
        throw Refused{Join({"the root object ", std::to_string(rootId_), " is not a class record"})};
      }
      if (classOf_.empty()) throw Refused{"no class record"};
      throw Refused{Join({"the root object ", std::to_string(rootId_), " is not in the stream"})};
    }
    const ClassInfo& k = infos_[rootInfo_];
    Record r;
    r.className = k.name;
    // KnownLibrary has already found this id, so the lookup does not add an empty entry.
    r.libraryName = libraries_[k.libraryId];
    for (size_t i = 0; i < k.types.size(); ++i) {
      std::string name(c_.View(k.names[i].first, k.names[i].second));
      const MemberType& t = k.types[i];
      const Value& v = rootValues_[i];
      // Besides plain primitives this takes a boxed primitive in a member declared as Object. The
      // type comes from the value, because such a declaration gives none.
      if (v.kind == Value::kRaw && (t.binary == kPrimitive || t.binary == kObject)) {
        r.members.push_back({std::move(name), v.type, false, false, CopyValues(c_, v.type, v.offset, 1)});
        continue;
      }
      const PrimitiveArray* array = v.kind == Value::kObject ? ArrayById(v.id) : nullptr;
      if (t.binary == kPrimitiveArray) {
        if (v.kind == Value::kNull) {
          r.members.push_back({std::move(name), t.primitive, true, true, {}});
          continue;
        }
        // A declared primitive array must lead to one that was kept: strings, class records and
        // arrays of several dimensions are refused here instead of being skipped.
        if (!array) {
          throw Refused{Join({"member \"", name, "\" refers to object ", std::to_string(v.id), ", which is no primitive array"})};
        }
        if (array->type != t.primitive) {
          throw Refused{Join({"member \"", name, "\" is declared an array of ", TypeName(t.primitive), " but refers to one of ", TypeName(array->type)})};
        }
      }
      // A member declared as Object is returned as an array when it refers to a primitive array.
      if (array && (t.binary == kPrimitiveArray || t.binary == kObject)) {
        r.members.push_back({std::move(name), array->type, true, false, CopyValues(c_, array->type, array->offset, array->count)});
      } else {
        // What remains: Char and Decimal values, strings, nested records, arrays of those, and
        // nulls in members not declared as primitive arrays.
        r.skipped.push_back(std::move(name));
      }
    }
    return r;
  }

  // The largest size_t, since 0 is a valid index into `infos_`.
  static constexpr size_t kNoRoot = ~size_t{0};

  Cursor c_;
  std::span<const ClassShape> known_;
  int32_t rootId_ = 0;
  std::vector<std::pair<int32_t, size_t>> ids_;         // id, offset of its record
  std::vector<std::pair<int32_t, size_t>> references_;  // id named, offset of the reference
  std::map<int32_t, std::string> libraries_;
  // A deque keeps its elements in place as it grows. MemberValue holds a reference to a member's
  // type while nested records may add classes.
  std::deque<ClassInfo> infos_;
  std::map<int32_t, size_t> classOf_;  // object id -> its class in infos_
  std::vector<PrimitiveArray> arrays_;
  size_t rootInfo_ = kNoRoot;
  std::vector<Value> rootValues_;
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
      // Char, Decimal, Null and String, and also numbers outside the enum, since types are cast
      // from raw stream bytes. Callers use the 0 to refuse or to take the variable-width path.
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
  // Reached for bytes of the stream that match no enumerator, so error texts can name them too.
  return "unknown";
}

bool Read(std::span<const uint8_t> bytes, Record& out, std::string& error, std::span<const ClassShape> known) {
  try {
    // Assigned only once the whole stream has been read and resolved; a refused stream leaves
    // `out` as it was.
    out = Reader(bytes, known).Run();
    return true;
  } catch (const Refused& r) {
    error = r.why;
    return false;
  } catch (const std::bad_alloc&) {
    error = "not enough memory to read the stream";
    return false;
  }
}

const Member* Record::Find(std::string_view memberName) const {
  // The first member of that name. The pointer leads into `members` and is good only until that
  // vector changes.
  for (const Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

}  // namespace tarvelo::nrbf
