// The reader and writer against streams assembled byte by byte (so each case can break one
// rule) and against files .NET's own formatter wrote (tests/fixtures/nrbf).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kits/nrbf/Nrbf.h"

namespace tarvelo::nrbf {
namespace {

using Bytes = std::vector<uint8_t>;

// Assembles a stream record by record, as a writer would.
struct Stream {
  // The bytes so far. Tests read and trim them directly, and each writer returns the stream so
  // that records chain in the order they are laid down.
  Bytes b;

  Stream& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Stream& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Stream& Str(const std::string& s) {
    U8(static_cast<uint8_t>(s.size()));  // short names: one length byte
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Stream& Header(int32_t root = 1, int32_t major = 1) { return U8(0).I32(root).I32(-1).I32(major).I32(0); }
  Stream& Library(int32_t id, const std::string& name = "Lib") { return U8(12).I32(id).Str(name); }
  struct M {
    std::string name;
    uint8_t binary;  // 0 primitive, 7 primitive array, 1 string, 2 object, 3 system class, 4 class, ...
    uint8_t type;    // primitive type (primitives and their arrays only)
  };
  // The class record up to its member values. A class member's class is "Inner" of library 2;
  // a system class member's is "System.Object".
  Stream& Class(int32_t id, const std::string& name, const std::vector<M>& members, int32_t library) {
    U8(5).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (const M& m : members) Str(m.name);
    for (const M& m : members) U8(m.binary);
    for (const M& m : members) {
      if (m.binary == 0 || m.binary == 7) U8(m.type);
      if (m.binary == 3) Str("System.Object");
      if (m.binary == 4) Str("Inner").I32(2);
    }
    return I32(library);
  }
  // The same without member types (ClassWithMembers).
  Stream& Untyped(int32_t id, const std::string& name, const std::vector<std::string>& members, int32_t library) {
    U8(3).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (const std::string& m : members) Str(m);
    return I32(library);
  }
  Stream& Text(int32_t id, const std::string& s) { return U8(6).I32(id).Str(s); }
  Stream& Ref(int32_t id) { return U8(9).I32(id); }
  Stream& Null() { return U8(10); }
  Stream& Ints(int32_t id, const std::vector<int32_t>& v) {
    U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(8);
    for (int32_t x : v) I32(x);
    return *this;
  }
  Stream& Bools(int32_t id, const std::vector<uint8_t>& v) {
    U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(1);
    for (uint8_t x : v) U8(x);
    return *this;
  }
  Stream& End() { return U8(11); }
};

const std::vector<Stream::M> kShape = {{"Stars", 7, 8}, {"highScore", 0, 8}, {"Levels", 7, 1}, {"Flag", 0, 1}};
// The same as a caller declares it, for records that come without member types.
const ClassShape kDeclared{"LevelData",
                           {{"Stars", PrimitiveType::Int32, true},
                            {"highScore", PrimitiveType::Int32, false},
                            {"Levels", PrimitiveType::Boolean, true},
                            {"Flag", PrimitiveType::Boolean, false},
                            {"IsGameStartedFirstTime", PrimitiveType::Boolean, false}}};

// The shape .NET writes: header, library 2, class 1, member values, arrays 3 and 4, end.
Stream Canonical() {
  // The values after the class follow kShape: reference 3 for Stars, 7 for highScore, reference 4
  // for Levels, and the byte 1 for Flag.
  Stream s;
  s.Header().Library(2).Class(1, "LevelData", kShape, 2).Ref(3).I32(7).Ref(4).U8(1);
  s.Ints(3, {3, 2, 0}).Bools(4, {1, 0, 1}).End();
  return s;
}

// What Canonical reads as; the two must be changed together. Other cases copy this record and
// alter the part in which they differ.
Record Expected() {
  Record r;
  r.className = "LevelData";
  r.libraryName = "Lib";
  r.members = {Member::Int32Array("Stars", std::vector<int32_t>{3, 2, 0}), Member::Int32("highScore", 7),
               Member::BoolArray("Levels", std::vector<bool>{true, false, true}), Member::Bool("Flag", true)};
  return r;
}

// Gives no bytes when the variable is unset or the file cannot be opened, so a caller sees a
// missing fixture as a mismatch or has to check for it. Binary mode and raw buffer iterators keep
// each byte as stored.
Bytes Fixture(const std::string& name) {
  const char* source = std::getenv("TARVELO_SOURCE_DIR");
  if (!source) return {};
  std::ifstream in(std::string(source) + "/tests/fixtures/nrbf/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Nrbf, ReadsWhatOtherWritersMayWriteForTheShape) {
  struct Case {
    const char* what;
    Stream stream;
    Record want;
  };
  std::vector<Case> cases;
  cases.push_back({"canonical", Canonical(), Expected()});
  {
    // Members in another order, other ids, another library name, arrays before the class.
    Stream s;
    s.Header(40).Library(9, "Other, Version=1.2.3.4").Bools(17, {1, 0, 1}).Ints(12, {3, 2, 0});
    s.Class(40, "LevelData", {{"Flag", 0, 1}, {"Levels", 7, 1}, {"highScore", 0, 8}, {"Stars", 7, 8}}, 9);
    s.U8(1).Ref(17).I32(7).Ref(12).End();
    Record want = Expected();
    want.libraryName = "Other, Version=1.2.3.4";
    want.members = {want.members[3], want.members[2], want.members[1], want.members[0]};
    cases.push_back({"reordered", s, want});
  }
  {
    // Null arrays, and arrays written inline in place of their references.
    Stream s;
    s.Header().Library(2).Class(1, "LevelData", kShape, 2).Null().I32(7).Bools(5, {1, 0, 1}).U8(1).End();
    Record want = Expected();
    want.members[0] = Member::Int32Array("Stars", std::nullopt);
    cases.push_back({"null and inline", s, want});
  }
  {
    // Two members naming one array; a library given just before a member value; an array nobody
    // names; bytes after the end.
    Stream s;
    s.Header().Library(2).Class(1, "C", {{"a", 7, 8}, {"b", 7, 8}}, 2).Ref(3).Library(6, "Late").Ref(3);
    s.Ints(3, {-1, 2147483647}).Ints(8, {5}).End().U8(0xEE);
    Record want{"C", "Lib", {Member::Int32Array("a", std::vector<int32_t>{-1, 2147483647}),
                             Member::Int32Array("b", std::vector<int32_t>{-1, 2147483647})},
                {}};
    cases.push_back({"shared", s, want});
  }
  {
    // The other fixed-width primitives: Byte, SByte, Int16, UInt16, UInt32, Int64, UInt64, Single, Double.
    Stream s;
    s.Header().Library(2).Class(1, "P",
                                {{"u8", 0, 2}, {"i8", 0, 10}, {"i16", 0, 7}, {"u16", 0, 14}, {"u32", 0, 15},
                                 {"i64", 0, 9}, {"u64", 0, 16}, {"f", 0, 11}, {"d", 0, 6}},
                                2);
    s.U8(200).U8(0xFF).U8(0x00).U8(0x80).U8(0xFF).U8(0xFF).I32(-1).I32(-2).I32(-1).I32(-1).I32(-1);
    s.I32(0x3FC00000);  // 1.5f
    s.I32(0).I32(0x40040000).End();  // 2.5
    Record want{"P", "Lib", {}, {}};
    auto plain = [](const char* n, PrimitiveType t, Scalar v) { return Member::Of(n, t, v); };
    want.members = {plain("u8", PrimitiveType::Byte, uint64_t{200}),   plain("i8", PrimitiveType::SByte, int64_t{-1}),
                    plain("i16", PrimitiveType::Int16, int64_t{-32768}), plain("u16", PrimitiveType::UInt16, uint64_t{65535}),
                    plain("u32", PrimitiveType::UInt32, uint64_t{4294967295u}), plain("i64", PrimitiveType::Int64, int64_t{-2}),
                    plain("u64", PrimitiveType::UInt64, ~uint64_t{0}), plain("f", PrimitiveType::Single, 1.5),
                    plain("d", PrimitiveType::Double, 2.5)};
    cases.push_back({"primitives", s, want});
  }
  {
    // No member types: the caller's shape gives them; values are as the types say.
    Stream s;
    s.Header().Library(2).Untyped(1, "LevelData", {"Flag", "Stars", "highScore", "Levels"}, 2);
    s.U8(1).Ref(3).I32(7).Ref(4).Ints(3, {3, 2, 0}).Bools(4, {1, 0, 1}).End();
    Record want = Expected();
    want.members = {want.members[3], want.members[0], want.members[1], want.members[2]};
    cases.push_back({"without member types", s, want});
  }
  {
    // The root after another record of its class, taking its members from that one; arrays
    // as general array records (single, rank 1, primitive), one of them inline.
    Stream s;
    s.Header(20).Library(2).Class(5, "LevelData", kShape, 2).Null().I32(1).Null().U8(0);
    s.U8(1).I32(20).I32(5).U8(7).I32(21).U8(0).I32(1).I32(3).U8(0).U8(8).I32(3).I32(2).I32(0).I32(7).Ref(22).U8(1);
    s.U8(7).I32(22).U8(3).I32(1).I32(3).I32(0).U8(0).U8(1).U8(1).U8(0).U8(1).End();
    cases.push_back({"class from an earlier record, general arrays", s, Expected()});
  }
  {
    // Members of other kinds are read past: strings (inline, shared by reference, null), a
    // record of another class with its own string, a nested record of the root's class, arrays
    // of strings and objects with runs of nulls, a boxed value, rectangular and jagged arrays,
    // Char and Decimal values. A Boolean of any byte but 0 is true.
    Stream s;
    s.Header().Library(2).Class(1, "LevelData",
                                {{"Stars", 7, 8}, {"name", 1, 0}, {"same", 1, 0}, {"none", 1, 0}, {"best", 4, 0},
                                 {"again", 2, 0}, {"marks", 6, 0}, {"any", 5, 0}, {"boxed", 2, 0}, {"grid", 2, 0},
                                 {"jag", 2, 0}, {"initial", 0, 3}, {"money", 0, 5}, {"highScore", 0, 8},
                                 {"Levels", 7, 1}, {"Flag", 0, 1}},
                                2);
    s.Ref(3).Text(30, "Ana").Ref(30).Null();
    s.U8(5).I32(31).Str("Inner").I32(2).Str("x").Str("t").U8(0).U8(1).U8(8).I32(2).I32(9).Text(32, "in");
    s.U8(1).I32(33).I32(1).Null().Text(34, "n").Null().Null().Null().Null().Null().Null().Null().Null().Null();
    s.U8(0x41).U8(3).U8('1').U8('.').U8('5').I32(7).Null().U8(1);
    s.U8(17).I32(35).I32(4).Text(36, "gold").U8(13).U8(2).Ref(30);
    s.U8(16).I32(37).I32(300).U8(14).I32(299).Ref(31);
    s.U8(8).U8(9).I32(5).I32(0);
    s.U8(7).I32(38).U8(2).I32(2).I32(2).I32(2).U8(0).U8(8).I32(1).I32(2).I32(3).I32(4);
    s.U8(7).I32(39).U8(1).I32(1).I32(2).U8(7).U8(8).Ints(40, {1}).Null();
    s.U8(0xE2).U8(0x82).U8(0xAC).U8(1).U8('2').I32(7).Ref(4).U8(2);
    s.Ints(3, {3, 2, 0}).Bools(4, {1, 0, 0xFF}).End();
    Record want = Expected();
    want.skipped = {"name", "same", "none", "best", "again", "marks", "any", "grid", "jag", "initial", "money"};
    want.members = {want.members[0], Member::Of("boxed", PrimitiveType::Int64, int64_t{5}), want.members[1],
                    want.members[2], want.members[3]};
    cases.push_back({"other members read past", s, want});
  }
  for (const Case& c : cases) {
    Record got;
    std::string error;
    ASSERT_TRUE(Read(c.stream.b, got, error, std::span(&kDeclared, 1))) << c.what << ": " << error;
    EXPECT_EQ(got, c.want) << c.what;
    // What was read writes back to a stream that reads the same.
    Record again;
    ASSERT_TRUE(Read(Write(got), again, error)) << c.what << ": " << error;
    EXPECT_EQ(again.members, got.members) << c.what;
  }
}

// Takes its own copy. For a complete stream the byte dropped is the end record, so all else is
// still in place.
Stream WithoutLastByte(Stream s) {
  s.b.pop_back();
  return s;
}

TEST(Nrbf, RefusesEverythingElseWithAReason) {
  struct Case {
    const char* what;
    Stream stream;
    const char* reason;
  };
  auto withClass = [](std::vector<Stream::M> members) {
    Stream s;
    s.Header().Library(2).Class(1, "C", members, 2);
    return s;
  };
  std::vector<Case> cases = {
      {"no header", Stream().Library(2).End(), "no header"},
      {"version 2", Stream().Header(1, 2).End(), "version 2.0"},
      {"only a string", Stream().Header().Text(1, "x").End(), "root object 1 is not a class record"},
      {"no root", Stream().Header(7).Library(2).Class(1, "C", {}, 2).End(), "root object 7 is not in the stream"},
      {"class from nowhere", Stream().Header().U8(1).I32(2).I32(1).End(), "from object 1, which no class record"},
      {"system class", Stream().Header().U8(4).I32(1).Str("System.Int32").I32(0).End(),
       "SystemClassWithMembersAndTypes) names a system type"},
      {"system class untyped", Stream().Header().U8(2).I32(1).Str("System.Int32").I32(0).End(),
       "SystemClassWithMembers) names a system type"},
      {"system class member", withClass({{"o", 3, 0}}).Null().End(), "SystemClass) names a system type"},
      {"system class nested", withClass({{"o", 2, 0}}).U8(4).I32(2).Str("System.Uri").I32(0).End(), "names a system type"},
      {"system class array", withClass({{"o", 2, 0}}).U8(7).I32(2).U8(0).I32(1).I32(1).U8(3).Str("System.Uri").End(),
       "names a system type"},
      {"an unknown class without types", Stream().Header().Library(2).Untyped(1, "C", {"a"}, 2).End(),
       "\"C\" comes without member types"},
      {"an unknown member without a type", Stream().Header().Library(2).Untyped(1, "LevelData", {"coins"}, 2).End(),
       "\"coins\" of \"LevelData\" comes without a type"},
      {"binary array only", Stream().Header().U8(7).I32(1).U8(0).I32(1).I32(0).U8(0).U8(8).End(), "root object 1 is not"},
      {"method call", Stream().Header().U8(21).End(), "MethodCall"},
      {"unknown kind", Stream().Header().U8(99).End(), "record kind 99"},
      {"a reference at the top", Stream().Header().Ref(1).End(), "MemberReference"},
      {"unknown binary type", withClass({{"s", 8, 0}}).End(), "binary type 8"},
      {"decimal array", withClass({{"m", 7, 5}}).End(), "primitive type 5 (Decimal)"},
      {"string primitive", withClass({{"m", 0, 18}}).End(), "primitive type 18 (String)"},
      {"boxed string primitive", withClass({{"m", 2, 0}}).U8(8).U8(18).End(), "primitive type 18 (String)"},
      {"null multiple as a value", withClass({{"a", 7, 8}}).U8(13).U8(1).End(), "ObjectNullMultiple256"},
      {"nulls past an array's end", withClass({{"a", 5, 0}}).U8(16).I32(2).I32(2).U8(13).U8(3).End(),
       "a run of 3 nulls past the array's end"},
      {"dangling reference", withClass({{"a", 7, 8}}).Ref(3).End(), "object 3, which the stream does not hold"},
      {"dangling reference in a skipped member", withClass({{"s", 1, 0}}).Ref(3).End(),
       "object 3, which the stream does not hold"},
      {"reference to another type", withClass({{"a", 7, 8}}).Ref(3).Bools(3, {1}).End(), "refers to one of Boolean"},
      {"reference to a string", withClass({{"a", 7, 8}}).Ref(3).Text(3, "x").End(), "which is no primitive array"},
      {"reference to a rectangular array", withClass({{"a", 7, 8}}).Ref(3).U8(7).I32(3).U8(2).I32(2).I32(1).I32(1).U8(0).U8(8).I32(5).End(),
       "which is no primitive array"},
      {"reference to id 0", withClass({{"a", 7, 8}}).Ref(0).End(), "id 0"},
      {"id given twice", withClass({{"a", 7, 8}}).Ref(1).Ints(1, {1}).End(), "id 1 given twice"},
      {"member given twice", withClass({{"a", 0, 8}, {"a", 0, 8}}).I32(1).I32(2).End(), "\"a\" given twice"},
      {"a Char of no UTF-8", withClass({{"c", 0, 3}}).U8(0xFF).End(), "no UTF-8 sequence"},
      {"unknown library", Stream().Header().Library(2).Class(1, "C", {}, 5).End(), "names library 5"},
      {"library given twice", Stream().Header().Library(2).Library(2).End(), "library id 2"},
      {"root is the array", Stream().Header(3).Library(2).Class(1, "C", {{"a", 7, 8}}, 2).Ref(3).Ints(3, {}).End(),
       "root object 3"},
      {"no class", Stream().Header().Library(2).End(), "no class record"},
      {"negative length", withClass({{"a", 7, 8}}).U8(15).I32(3).I32(-1).U8(8).End(), "length of -1"},
      {"length past the end", withClass({{"a", 7, 8}}).U8(15).I32(3).I32(0x7FFFFFFF).U8(8).I32(1).End(),
       "does not fit"},
      {"general array past the end", withClass({{"a", 7, 8}}).U8(7).I32(3).U8(2).I32(2).I32(65536).I32(65536).U8(0).U8(8).End(),
       "2^31 entries"},
      {"member count past the end", Stream().Header().Library(2).U8(5).I32(1).Str("C").I32(0x40000000), "does not fit"},
      {"string length past the end", Stream().Header().Library(2).U8(5).I32(1).U8(0xFF).U8(0xFF).U8(0x7F),
       "truncated"},
      {"string length of six bytes", Stream().Header().U8(12).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F),
       "string length out of range"},
      {"no end record", WithoutLastByte(Canonical()), "truncated"},
  };
  {
    // Records nested past any sensible depth are refused, not followed until the stack ends.
    Stream deep = withClass({{"o", 2, 0}});
    for (int i = 0; i < 10000; ++i) deep.U8(5).I32(100 + i).Str("Inner").I32(1).Str("o").U8(2).I32(2);
    cases.push_back({"nested too deep", deep, "nested more than 64 deep"});
  }
  for (const Case& c : cases) {
    Record got;
    std::string error;
    EXPECT_FALSE(Read(c.stream.b, got, error, std::span(&kDeclared, 1))) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Nrbf, EveryTruncationOfAValidStreamIsRefused) {
  for (const Bytes& whole : {Canonical().b, Fixture("fresh10.dat"), Fixture("mixed4.dat"),
                             Fixture("types-when-needed.dat"), Fixture("later-nested-records.dat"),
                             Fixture("root-after-its-class.dat")}) {
    ASSERT_FALSE(whole.empty());
    for (size_t n = 0; n < whole.size(); ++n) {
      Record got;
      std::string error;
      EXPECT_FALSE(Read(std::span(whole.data(), n), got, error, std::span(&kDeclared, 1)))
          << "first " << n << " of " << whole.size() << " bytes";
      EXPECT_NE(error.find("truncated"), std::string::npos) << n << ": " << error;
    }
  }
}

TEST(Nrbf, WritesTheFormattersOwnBytes) {
  // The records of .NET's files, written by us, give the very same files.
  Record fresh{"LevelData", "GameScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", {}, {}};
  std::vector<bool> levels(10, false);
  levels[0] = true;
  fresh.members = {Member::Int32Array("Stars", std::vector<int32_t>(10, 0)), Member::Int32("highScore", 0),
                   Member::BoolArray("Levels", levels), Member::Bool("IsGameStartedFirstTime", false)};
  EXPECT_EQ(Write(fresh), Fixture("fresh10.dat"));
  Record mixed = fresh;
  mixed.members[0] = Member::Int32Array("Stars", std::vector<int32_t>{3, 2, 0, 1});
  mixed.members[2] = Member::BoolArray("Levels", std::vector<bool>{true, true, false, true});
  EXPECT_EQ(Write(mixed), Fixture("mixed4.dat"));
  Record read;
  std::string error;
  ASSERT_TRUE(Read(Fixture("mixed4.dat"), read, error)) << error;
  EXPECT_EQ(read, mixed);

  // A null array is the null record and takes no id; the next array gets the next one.
  Record nulls = fresh;
  nulls.members[0] = Member::Int32Array("Stars", std::nullopt);
  Record back;
  ASSERT_TRUE(Read(Write(nulls), back, error)) << error;
  EXPECT_EQ(back, nulls);
  // Long names take a two-byte length.
  Record longName{std::string(200, 'C'), std::string(300, 'L'), {Member::Int32("x", -5)}, {}};
  ASSERT_TRUE(Read(Write(longName), back, error)) << error;
  EXPECT_EQ(back, longName);
}

}  // namespace
}  // namespace tarvelo::nrbf
