// Writing, and the small constructors of members.
#include <cstring>

#include "kits/nrbf/Nrbf.h"
#include "kits/nrbf/NrbfRecords.h"

namespace tarvelo::nrbf {
namespace {

class Out {
 public:
  void Byte(uint8_t b) { bytes.push_back(b); }
  void Little(uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int32(int32_t v) { Little(static_cast<uint32_t>(v), 4); }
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
      return asWhole();  // truncated to the type's width by the writer
  }
}

constexpr int32_t kRootId = 1, kLibraryId = 2;

}  // namespace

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
  for (const Member& m : record.members) o.Byte(m.isArray ? kPrimitiveArray : kPrimitive);
  for (const Member& m : record.members) o.Byte(static_cast<uint8_t>(m.type));
  o.Int32(kLibraryId);

  int32_t nextId = kLibraryId + 1;
  std::vector<std::pair<int32_t, const Member*>> arrays;
  for (const Member& m : record.members) {
    const size_t size = WireSize(m.type);
    if (!m.isArray) {
      o.Little(m.values.empty() ? 0 : Bits(m.values[0], m.type), size);
    } else if (m.isNull) {
      o.Byte(kObjectNull);
    } else {
      o.Byte(kMemberReference);
      o.Int32(nextId);
      arrays.emplace_back(nextId++, &m);
    }
  }
  for (const auto& [id, m] : arrays) {
    o.Byte(kArraySinglePrimitive);
    o.Int32(id);
    o.Int32(static_cast<int32_t>(m->values.size()));
    o.Byte(static_cast<uint8_t>(m->type));
    for (const Scalar& v : m->values) o.Little(Bits(v, m->type), WireSize(m->type));
  }
  o.Byte(kMessageEnd);
  return std::move(o.bytes);
}

Member Member::Int32(std::string name, int32_t value) {
  return {std::move(name), PrimitiveType::Int32, false, false, {Scalar(int64_t{value})}};
}

Member Member::Bool(std::string name, bool value) {
  return {std::move(name), PrimitiveType::Boolean, false, false, {Scalar(value)}};
}

Member Member::Int32Array(std::string name, const std::optional<std::vector<int32_t>>& values) {
  Member m{std::move(name), PrimitiveType::Int32, true, !values, {}};
  if (values) {
    for (int32_t v : *values) m.values.emplace_back(int64_t{v});
  }
  return m;
}

Member Member::BoolArray(std::string name, const std::optional<std::vector<bool>>& values) {
  Member m{std::move(name), PrimitiveType::Boolean, true, !values, {}};
  if (values) {
    for (bool v : *values) m.values.emplace_back(v);
  }
  return m;
}

}  // namespace tarvelo::nrbf
