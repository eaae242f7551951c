// Writing, and the small constructors of members.
#include <cstring>

#include "kits/nrbf/Nrbf.h"
#include "kits/nrbf/NrbfRecords.h"

namespace tarvelo::nrbf {
namespace {

// Growing buffer that Write fills from front to back; numbers go in lowest byte first, whatever
// the byte order of the machine.
class Out {
 public:
  void Byte(uint8_t b) { bytes.push_back(b); }
  // Writes the low n bytes of v, with n at most 8 since a longer shift would be undefined: 0x0102
  // with n = 4 gives 02 01 00 00.
  void Little(uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int32(int32_t v) { Little(static_cast<uint32_t>(v), 4); }
  // The length goes first, counted in bytes, seven bits at a time from the low end, with the high
  // bit set while more follow. 300 leaves 0x2C and a rest of 2, so it is written as AC 02. The
  // loop tests at its end so that an empty string still writes its single 0 length byte.
  void String(const std::string& s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      const auto low = static_cast<uint8_t>(n & 0x7F);
      n >>= 7;
      Byte(n ? (low | 0x80) : low);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }

  std::vector<uint8_t> bytes;
};

// The value as the bits of its type, whatever kind it was given as.
uint64_t Bits(const Scalar& v, PrimitiveType type) {
  const auto asDouble = [&] {
    return std::visit([](auto x) { return static_cast<double>(x); }, v);
  };
  // A double passes through int64_t first, because converting a negative one straight to an
  // unsigned type is undefined. The fraction is dropped towards zero: -1.5 becomes -1, all bits
  // set.
  const auto asWhole = [&] {
    return std::visit(
        [](auto x) -> uint64_t {
          if constexpr (std::is_same_v<decltype(x), double>) {
            return static_cast<uint64_t>(static_cast<int64_t>(x));
          } else {
            return static_cast<uint64_t>(x);
          }
        },
        v);
  };
  switch (type) {
    case PrimitiveType::Boolean:
      return asWhole() != 0 ? 1 : 0;
    case PrimitiveType::Single: {
      const auto f = static_cast<float>(asDouble());
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      return bits;
    }
    case PrimitiveType::Double: {
      const double d = asDouble();
      uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      return bits;
    }
    default:
      return asWhole();  // truncated to the type's width below
  }
}

// Keeps just the low WireSize(type) bytes of the bits, so a negative number keeps its two's
// complement form: -2 as Int32 is stored as FE FF FF FF.
void Append(std::vector<uint8_t>& data, PrimitiveType type, const Scalar& v) {
  const uint64_t bits = Bits(v, type);
  for (size_t i = 0; i < WireSize(type); ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

constexpr int32_t kRootId = 1, kLibraryId = 2;

}  // namespace

// Emits the header, the library, then the class with its member values in place; array contents
// follow as records of their own, and the end mark closes the stream.
std::vector<uint8_t> Write(const Record& record) {
  Out o;
  o.Byte(kHeader);
  o.Int32(kRootId);
  o.Int32(-1);  // header id
  o.Int32(1);   // version 1.0
  o.Int32(0);

  o.Byte(kBinaryLibrary);
  o.Int32(kLibraryId);
  o.String(record.libraryName);

  o.Byte(kClassWithMembersAndTypes);
  o.Int32(kRootId);
  o.String(record.className);
  o.Int32(static_cast<int32_t>(record.members.size()));
  for (const Member& m : record.members) o.String(m.name);
  // The names, the kinds and the primitive types are three separate runs in the same member order,
  // so they can't be merged into one loop. Both kinds used here take exactly one type byte each.
  for (const Member& m : record.members) o.Byte(m.isArray ? kPrimitiveArray : kPrimitive);
  for (const Member& m : record.members) o.Byte(static_cast<uint8_t>(m.type));
  o.Int32(kLibraryId);

  // Ids must be unique in the stream; 1 and 2 are taken, so the first array gets 3.
  int32_t nextId = kLibraryId + 1;
  std::vector<std::pair<int32_t, const Member*>> arrays;
  for (const Member& m : record.members) {
    const size_t size = WireSize(m.type);
    if (!m.isArray) {
      // Writes exactly the type's width: short data is filled up with zeros and extra bytes are
      // dropped, since a wrong length would shift every value after it.
      for (size_t i = 0; i < size; ++i) o.Byte(i < m.data.size() ? m.data[i] : 0);
    } else if (m.isNull) {
      o.Byte(kObjectNull);
    } else {
      o.Byte(kMemberReference);
      o.Int32(nextId);
      // The id is promised here and the contents are written after the last member value. The
      // pointer refers into record.members, which stays unchanged throughout.
      arrays.emplace_back(nextId++, &m);
    }
  }
  for (const auto& [id, m] : arrays) {
    o.Byte(kArraySinglePrimitive);
    o.Int32(id);
    o.Int32(static_cast<int32_t>(m->Count()));
    o.Byte(static_cast<uint8_t>(m->type));
    // Copies whole elements only, to agree with the count just written: 10 bytes of Int32 give a
    // count of 2 and 8 bytes.
    o.bytes.insert(o.bytes.end(), m->data.begin(), m->data.begin() + static_cast<std::ptrdiff_t>(m->Count() * WireSize(m->type)));
  }
  o.Byte(kMessageEnd);
  // A member of a local isn't moved out implicitly, so without std::move the whole buffer would be
  // copied.
  return std::move(o.bytes);
}

// Rounds down to whole elements, and gives 0 for a type without a width instead of dividing by
// zero.
size_t Member::Count() const {
  const size_t size = WireSize(type);
  return size ? data.size() / size : 0;
}

// Reassembles the bytes lowest first, then narrows signed types so that the sign spreads: FE FF as
// Int16 is 0xFFFE, read as -2. An index past the data throws std::out_of_range from data.at.
Scalar Member::At(size_t index) const {
  const size_t size = WireSize(type);
  uint64_t raw = 0;
  for (size_t i = 0; i < size; ++i) raw |= static_cast<uint64_t>(data.at(index * size + i)) << (8 * i);
  switch (type) {
    case PrimitiveType::Boolean:
      return raw != 0;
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

Member Member::Of(std::string name, PrimitiveType type, Scalar value) {
  Member m{std::move(name), type, false, false, {}};
  Append(m.data, type, value);
  return m;
}

Member Member::Int32(std::string name, int32_t value) { return Of(std::move(name), PrimitiveType::Int32, int64_t{value}); }

Member Member::Bool(std::string name, bool value) { return Of(std::move(name), PrimitiveType::Boolean, value); }

// No value makes a null array, while an empty vector makes a real array of length 0; Write encodes
// the two differently.
Member Member::Int32Array(std::string name, const std::optional<std::vector<int32_t>>& values) {
  Member m{std::move(name), PrimitiveType::Int32, true, !values, {}};
  if (values) {
    m.data.reserve(values->size() * 4);
    for (int32_t v : *values) Append(m.data, m.type, int64_t{v});
  }
  return m;
}

Member Member::BoolArray(std::string name, const std::optional<std::vector<bool>>& values) {
  Member m{std::move(name), PrimitiveType::Boolean, true, !values, {}};
  // std::vector<bool> has no plain bytes to copy, so each element is converted through the
  // iterators to one byte, 0 or 1.
  if (values) m.data.assign(values->begin(), values->end());
  return m;
}

}  // namespace tarvelo::nrbf
