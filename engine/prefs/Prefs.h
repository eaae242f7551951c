#pragma once
// The settings store: whole numbers, decimals and texts by key, kept in <data folder>/prefs.db.
//
// Rules:
// - Keys are case-sensitive. A key holds one kind of value at a time; a write of any kind
//   replaces whatever the key held, kind included.
// - A read returns the stored value only when the key is present AND holds the kind asked for;
//   an absent key, or a key holding another kind, reads as the default given (0, 0.0 or "").
//   GetInt never converts a stored decimal, GetString never formats a number.
// - Every write is committed before it returns, so a process killed right after keeps it.
//   Save() (and the runtime's pause and quit events) also checkpoints the journal into the
//   database file, which makes the writes safe against a power cut as well.
// - Reads are served from memory. The store opens lazily on first use, or explicitly with Open.
// - A store that cannot be read is moved aside as prefs.db.corrupt-<YYYYMMDD-HHMMSS> and a fresh
//   one is used; nothing is deleted.
// - Main thread only (checked in debug builds). Runtime::Reset closes the store, so the next use
//   opens the one in the data folder of that moment.
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

class Prefs {
 public:
  enum class Kind { None, Int, Float, Text };

  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // What the key holds now: None when absent.
  static Kind KindOf(std::string_view key);
  // Every key present, sorted.
  static std::vector<std::string> Keys();
  // Checkpoints the journal into the database file.
  static void Save();

  // Opens the store at path (closing any open one). Returns false when the file could not be
  // used at all and the store lives in memory for this run.
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen();
  // The file the open store uses, empty when closed or in memory.
  static const std::string& Path();
};

}  // namespace tarvelo
