/*
 * Turns JSON text into a flat tree and answers lookups on it. The parser walks the text once and
 * appends a node for each value; a container's node holds a start and a count into a shared array
 * of child indices. Keys, strings and number spellings are views into the document's own copy of
 * the text, or into its store of unescaped strings, so they last only as long as that document's
 * content. The value accessors read those nodes by index and give null, zero or empty on a kind
 * mismatch instead of failing. The first failure stops the parse, and its offset and message go
 * back to the caller.
 */
#include "engine/data/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/FloatChars.h"

namespace tarvelo {

namespace {

// Iterators of an empty or document-less value both point here, so begin and end are equal without
// touching the children array.
const uint32_t kNoChildren[1] = {0};

// Names a byte for a message: printable ASCII in quotes, anything else by number, so a line feed
// becomes U+000A and cannot break up the message.
std::string CharName(unsigned char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  static const char* const hex = "0123456789ABCDEF";
  std::string name = "U+00";
  name += hex[c >> 4];
  name += hex[c & 15];
  return name;
}

// Example for three bytes: U+20AC gives E0|2 = E2, then 80|02 = 82, then 80|2C = AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendEscaped(std::string& out, std::string_view s) {
  static const char* const hex = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    // Unsigned, because with a signed char the bytes of UTF-8 sequences would be negative and pass
    // for control characters below 0x20. As it is they are copied through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

// Recursive descent over the text; containers gather their children's indices on a stack and
// move them to the document's children array, contiguously, when they close.
class JsonParser {
 public:
  // Binds to the document's text at once, so text_ must be set before a parser is made.
  explicit JsonParser(JsonDocument& doc) : doc_(doc), s_(*doc.text_) {}

  // The outermost value is the first to add a node, so the root is node 0.
  bool Run() {
    SkipSpace();
    if (!Value(0)) return false;
    SkipSpace();
    if (pos_ != s_.size()) return Fail("text after the end of the document");
    return true;
  }

  size_t errorAt = 0;
  std::string error;

 private:
  bool Fail(std::string message) { return FailAt(pos_, std::move(message)); }
  bool FailAt(size_t at, std::string message) {
    // Keeps the offset within the text; the text's size stands for its end.
    errorAt = std::min(at, s_.size());
    error = std::move(message);
    return false;
  }
  bool Unexpected(const char* expected) {
    if (pos_ >= s_.size()) return Fail(std::string("unexpected end of input; expected ") + expected);
    return Fail("unexpected " + CharName(static_cast<unsigned char>(s_[pos_])) + "; expected " + expected);
  }

  void SkipSpace() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++pos_;
    }
  }

  // Hands out an index, not a reference: the node vector may move its elements whenever it grows.
  uint32_t NewNode(JsonType type) {
    doc_.nodes_.emplace_back();
    doc_.nodes_.back().type = type;
    return static_cast<uint32_t>(doc_.nodes_.size() - 1);
  }

  bool Literal(std::string_view word, JsonType type, bool value) {
    // Compares only the word's own length. "trueish" passes here and fails at the "i", where the
    // caller expects a separator or the end.
    if (s_.compare(pos_, word.size(), word) != 0) return Unexpected("a value");
    const uint32_t n = NewNode(type);
    doc_.nodes_[n].boolean = value;
    pos_ += word.size();
    return true;
  }

  // On success the first node added is the value itself, before any nodes of its descendants.
  // Container relies on this to know the child's index in advance.
  bool Value(size_t depth) {
    if (pos_ >= s_.size()) return Unexpected("a value");
    switch (s_[pos_]) {
      case '{': return Container(depth, true);
      case '[': return Container(depth, false);
      case '"': {
        std::string_view text;
        if (!String(text)) return false;
        doc_.nodes_[NewNode(JsonType::String)].text = text;
        return true;
      }
      case 't': return Literal("true", JsonType::Bool, true);
      case 'f': return Literal("false", JsonType::Bool, false);
      case 'n': return Literal("null", JsonType::Null, false);
      default:
        if (s_[pos_] == '-' || (s_[pos_] >= '0' && s_[pos_] <= '9')) return Number();
        return Unexpected("a value");
    }
  }

  bool Container(size_t depth, bool object) {
    // The outermost container has depth 0, so exactly kMaxJsonNesting levels are accepted. The
    // limit also bounds the recursion, and with it the call stack a file can use up.
    if (depth + 1 > kMaxJsonNesting) return Fail("values nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    const uint32_t self = NewNode(object ? JsonType::Object : JsonType::Array);
    // Entries below the mark belong to enclosing containers that are still open; this container
    // may only read and remove what lies above it.
    const size_t mark = stack_.size();
    const char close = object ? '}' : ']';
    ++pos_;
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == close) {
      ++pos_;
    } else {
      std::unordered_set<std::string_view> keys;  // only for large objects
      while (true) {
        std::string_view key;
        // Remembered so that a repeated key is reported where it starts, not after its closing
        // quote.
        size_t keyAt = pos_;
        if (object) {
          if (pos_ >= s_.size() || s_[pos_] != '"') return Unexpected("a key in quotes");
          if (!String(key)) return false;
          if (!NewKey(key, mark, keys)) return FailAt(keyAt, "the key \"" + std::string(key) + "\" is given twice");
          SkipSpace();
          if (pos_ >= s_.size() || s_[pos_] != ':') return Unexpected("':' after a key");
          ++pos_;
          SkipSpace();
        }
        const uint32_t child = static_cast<uint32_t>(doc_.nodes_.size());
        if (!Value(depth + 1)) return false;
        // The key can be stored only now, since the child's node did not exist before Value ran.
        doc_.nodes_[child].key = key;
        stack_.push_back(child);
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          SkipSpace();
          // Goes back to expecting a member or element without looking for the closing bracket, so
          // a trailing comma as in [1,] is an error.
          continue;
        }
        if (pos_ < s_.size() && s_[pos_] == close) {
          ++pos_;
          break;
        }
        return Unexpected(object ? "',' or '}' after an object member" : "',' or ']' after a list element");
      }
    }
    // Looked up only after the children are parsed, as their nodes may have moved this one. For
    // [[1],2] the nodes are 0 outer, 1 inner, 2 and 3 the numbers. The inner list closes first and
    // writes child 2 with first 0, count 1; the outer one then writes 1 and 3 with first 1, count
    // 2.
    JsonDocument::Node& node = doc_.nodes_[self];
    node.first = static_cast<uint32_t>(doc_.children_.size());
    node.count = static_cast<uint32_t>(stack_.size() - mark);
    doc_.children_.insert(doc_.children_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(mark), stack_.end());
    stack_.resize(mark);
    return true;
  }

  // The key being checked is not on the stack yet. Up to 16 earlier members are compared one by
  // one at little cost; the 17th key finds 16 before it, fills the set with them, and from then on
  // each new key is added by its own check.
  bool NewKey(std::string_view key, size_t mark, std::unordered_set<std::string_view>& keys) {
    const size_t count = stack_.size() - mark;
    if (count < 16) {
      for (size_t i = mark; i < stack_.size(); ++i) {
        if (doc_.nodes_[stack_[i]].key == key) return false;
      }
      return true;
    }
    if (keys.empty()) {
      for (size_t i = mark; i < stack_.size(); ++i) keys.insert(doc_.nodes_[stack_[i]].key);
    }
    return keys.insert(key).second;
  }

  // At the opening quote; leaves pos_ after the closing one.
  bool String(std::string_view& out) {
    const size_t start = ++pos_;
    std::string* copy = nullptr;
    size_t plainFrom = start;
    while (true) {
      // Reported at the opening quote, since the end of the text would say little about which
      // string was left open.
      if (pos_ >= s_.size()) return FailAt(start - 1, "missing closing quote");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') break;
      if (c < 0x20) return Fail("control character " + CharName(c) + " in a text; write it as an escape");
      if (c == '\\') {
        // Only a string with an escape is copied; others are viewed in place. For ab\ncd the run
        // "ab" is appended, Escape adds the line feed, and "cd" follows at the closing quote.
        if (!copy) copy = &doc_.unescaped_.emplace_back();
        copy->append(s_, plainFrom, pos_ - plainFrom);
        if (!Escape(*copy)) return false;
        plainFrom = pos_;
        continue;
      }
      if (c < 0x80) {
        ++pos_;
        continue;
      }
      if (!Utf8()) return false;
    }
    if (copy) {
      copy->append(s_, plainFrom, pos_ - plainFrom);
      // The view points at the stored copy, so strings in unescaped_ must keep their address while
      // more are added.
      out = *copy;
    } else {
      out = std::string_view(s_).substr(start, pos_ - start);
    }
    ++pos_;
    return true;
  }

  // One UTF-8 sequence at pos_, checked for shortest form and the Unicode range.
  bool Utf8() {
    // Past the end this gives 0, which is below every allowed minimum, so a sequence cut off by
    // the end of the text fails the range check below.
    const auto b = [&](size_t i) { return pos_ + i < s_.size() ? static_cast<unsigned char>(s_[pos_ + i]) : 0u; };
    const unsigned c = b(0);
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII. The narrowed second bytes do the same
    // for longer forms: E0 below A0 would spell something under U+0800, F0 below 90 something
    // under U+10000, and F4 above 8F would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return Fail("invalid UTF-8 byte " + CharName(static_cast<unsigned char>(c)));
    }
    for (size_t i = 1; i < len; ++i) {
      const unsigned next = b(i);
      const unsigned min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
      if (next < min || next > max) return FailAt(pos_ + i, "invalid UTF-8 sequence");
    }
    pos_ += len;
    return true;
  }

  bool Hex4(uint32_t& out) {
    if (pos_ + 4 > s_.size()) return Fail("incomplete \\u escape");
    out = 0;
    for (size_t i = 0; i < 4; ++i) {
      const char c = s_[pos_ + i];
      unsigned d = 0;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return FailAt(pos_ + i, "\\u needs four hexadecimal digits");
      }
      out = out * 16 + d;
    }
    pos_ += 4;
    return true;
  }

  // At the backslash.
  bool Escape(std::string& out) {
    // Most errors here point at the backslash, so the message leads to the start of the escape.
    const size_t at = pos_;
    ++pos_;
    if (pos_ >= s_.size()) return FailAt(at, "missing closing quote");
    const char c = s_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': {
        uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return FailAt(at, "a \\u escape of a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low = 0;
          if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') {
            return FailAt(at, "a \\u escape of a high surrogate needs a low one after it");
          }
          pos_ += 2;
          if (!Hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return FailAt(at, "a \\u escape of a high surrogate needs a low one after it");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        return true;
      }
      default:
        return FailAt(at, "invalid escape \\" + std::string(1, c) + " (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
    }
  }

  bool Number() {
    const size_t start = pos_;
    const auto digit = [&](size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    size_t i = pos_;
    if (s_[i] == '-') ++i;
    if (!digit(i)) return FailAt(i, "invalid number: a digit must follow '-'");
    // A leading zero stands alone: 012 ends after the 0, and the caller then rejects the 1.
    if (s_[i] == '0') {
      ++i;
    } else {
      while (digit(i)) ++i;
    }
    bool decimal = false;
    if (i < s_.size() && s_[i] == '.') {
      decimal = true;
      ++i;
      if (!digit(i)) return FailAt(i, "invalid number: a digit must follow '.'");
      while (digit(i)) ++i;
    }
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
      decimal = true;
      ++i;
      if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
      if (!digit(i)) return FailAt(i, "invalid number: the exponent needs a digit");
      while (digit(i)) ++i;
    }
    const std::string_view spelled = std::string_view(s_).substr(start, i - start);
    const char* b = spelled.data();
    const char* e = b + spelled.size();
    const uint32_t n = NewNode(JsonType::Integer);
    JsonDocument::Node& node = doc_.nodes_[n];
    // The spelling is kept so that dump shows a number as the file wrote it, 1.50 and not 1.5.
    node.text = spelled;
    pos_ = i;
    if (!decimal) {
      // Tries the signed range first, then unsigned for non-negative numbers: 9223372036854775807
      // is Integer, 9223372036854775808 is Unsigned, and 18446744073709551616 falls through to
      // Decimal.
      if (std::from_chars(b, e, node.integer).ec == std::errc()) return true;
      if (spelled[0] != '-' && std::from_chars(b, e, node.whole).ec == std::errc()) {
        node.type = JsonType::Unsigned;
        return true;
      }
    }
    // Whole numbers too large for 64 bits are kept as decimals.
    node.type = JsonType::Decimal;
    auto [end, ec] = FloatFromChars(b, e, node.decimal);
    if (ec == std::errc() && end == e) return true;
    // Second attempt for what FloatFromChars did not fully accept: 1e-400 becomes 0, while 1e400
    // becomes infinite and is refused. The copy supplies the terminating null that strtod needs.
    const double v = std::strtod(std::string(spelled).c_str(), nullptr);  // underflow gives 0
    if (!std::isfinite(v)) return FailAt(start, "number overflow parsing '" + std::string(spelled) + "'");
    node.decimal = v;
    return true;
  }

  JsonDocument& doc_;
  const std::string& s_;
  size_t pos_ = 0;
  std::vector<uint32_t> stack_;
};

bool JsonDocument::Parse(std::string_view text, size_t* errorAt, std::string* error) {
  // The nodes' views point into this copy, so the caller's text may go away after the call.
  // Parsing again replaces it and ends all views from the previous parse.
  text_ = std::make_unique<std::string>(text);
  nodes_.clear();
  children_.clear();
  unescaped_.clear();
  // A starting guess of one node per 12 bytes, so 1200 bytes reserve 104; the vectors still grow
  // when a text is denser.
  nodes_.reserve(text.size() / 12 + 4);
  children_.reserve(text.size() / 12 + 4);
  JsonParser parser(*this);
  if (parser.Run()) return true;
  // Drops the half-built tree, whose containers may not have their children recorded yet. Both
  // output pointers may be null, and they are left alone on success.
  nodes_.clear();
  children_.clear();
  if (errorAt) *errorAt = parser.errorAt;
  if (error) *error = parser.error;
  return false;
}

// A value without a document reads as null. Failed lookups return such a value, so they can be
// chained: when "a" is missing, v["a"]["b"] is simply null as well.
JsonType JsonValue::type() const { return doc_ ? doc_->nodes_[index_].type : JsonType::Null; }

// Counts children only; for a string this is 0, not its length.
size_t JsonValue::size() const {
  if (!doc_) return 0;
  const auto& n = doc_->nodes_[index_];
  return n.type == JsonType::Array || n.type == JsonType::Object ? n.count : 0;
}

JsonValue JsonValue::operator[](size_t index) const {
  if (index >= size()) return {};
  return JsonValue(doc_, doc_->children_[doc_->nodes_[index_].first + index]);
}

JsonValue::iterator JsonValue::begin() const {
  if (size() == 0) return iterator(doc_, kNoChildren);
  return iterator(doc_, doc_->children_.data() + doc_->nodes_[index_].first);
}

JsonValue::iterator JsonValue::end() const {
  if (size() == 0) return iterator(doc_, kNoChildren);
  return iterator(doc_, doc_->children_.data() + doc_->nodes_[index_].first + doc_->nodes_[index_].count);
}

std::string_view JsonValue::iterator::key() const { return doc_->nodes_[*at_].key; }

// A linear search, so its cost grows with the number of members. The parser refuses repeated keys,
// so the first match is the only one.
JsonValue::iterator JsonValue::find(std::string_view key) const {
  if (!is_object()) return end();
  for (auto it = begin(); it != end(); ++it) {
    if (it.key() == key) return it;
  }
  return end();
}

// A missing key and a key set to null look alike here; contains tells them apart.
JsonValue JsonValue::operator[](std::string_view key) const {
  auto it = find(key);
  return it == end() ? JsonValue() : *it;
}

bool JsonValue::contains(std::string_view key) const { return find(key) != end(); }

bool JsonValue::AsBool() const { return is_boolean() && doc_->nodes_[index_].boolean; }

long long JsonValue::AsInteger() const {
  switch (type()) {
    case JsonType::Integer: return doc_->nodes_[index_].integer;
    case JsonType::Unsigned: return static_cast<long long>(doc_->nodes_[index_].whole);
    case JsonType::Decimal: {
      const double d = doc_->nodes_[index_].decimal;
      // Casting a double outside the integer's range is undefined, so values near or beyond 2^63
      // give 0. The negated test catches NaN too. Within the range the fraction is cut off: -2.9
      // becomes -2.
      if (!(d > -9.2e18 && d < 9.2e18)) return 0;
      return static_cast<long long>(d);
    }
    default: return 0;
  }
}

unsigned long long JsonValue::AsUnsigned() const {
  if (type() == JsonType::Unsigned) return doc_->nodes_[index_].whole;
  const long long v = AsInteger();
  // Negative numbers are raised to 0 instead of wrapping round to huge ones.
  return v < 0 ? 0 : static_cast<unsigned long long>(v);
}

double JsonValue::AsDouble() const {
  switch (type()) {
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case JsonType::Integer: return static_cast<double>(doc_->nodes_[index_].integer);
    case JsonType::Unsigned: return static_cast<double>(doc_->nodes_[index_].whole);
    case JsonType::Decimal: return doc_->nodes_[index_].decimal;
    default: return 0;
  }
}

std::string_view JsonValue::str() const { return is_string() ? doc_->nodes_[index_].text : std::string_view(); }

std::string JsonValue::dump(size_t limit) const {
  std::string out;
  DumpTo(out, limit);
  return out;
}

// The limit is soft: it is tested between values, never inside one, and open brackets are still
// closed. With limit 5, [1,2,3,4] stops once "[1,2,3" has reached six characters and gives
// [1,2,3]. Text already in the output counts as well.
void JsonValue::DumpTo(std::string& out, size_t limit) const {
  if (out.size() > limit) return;
  switch (type()) {
    case JsonType::Null: out += "null"; return;
    case JsonType::Bool: out += AsBool() ? "true" : "false"; return;
    case JsonType::Integer:
    case JsonType::Unsigned:
    case JsonType::Decimal: out += doc_->nodes_[index_].text; return;
    case JsonType::String: AppendEscaped(out, str()); return;
    case JsonType::Array:
    case JsonType::Object: {
      const bool object = is_object();
      out += object ? '{' : '[';
      bool first = true;
      for (auto it = begin(); it != end() && out.size() <= limit; ++it) {
        if (!first) out += ',';
        first = false;
        if (object) {
          AppendEscaped(out, it.key());
          out += ':';
        }
        (*it).DumpTo(out, limit);
      }
      out += object ? '}' : ']';
      return;
    }
  }
}

}  // namespace tarvelo
