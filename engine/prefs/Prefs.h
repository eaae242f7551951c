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
// - Only a file SQLite itself reports as no database or as damaged (and a full integrity check
//   confirms) is moved aside as prefs.db.corrupt-<YYYYMMDD-HHMMSS>; a fresh one is then used.
//   Nothing is deleted.
// - A store that cannot be written (full disk, read-only folder, I/O errors, another copy of
//   the game holding it) still shows every stored value: it is read without writing. Writes
//   then live in memory and are remembered as unsaved; each later write, Save() and the pause
//   and quit events try again, and once one succeeds every unsaved value is written. The
//   player is told once (a notice and a log line) that changes cannot be saved and why.
//   When the stored values could not be read at all, this run's changes are never written
//   over them.
// - One player action that changes several keys (a purchase: the coins and what was bought)
//   holds a Prefs::Batch while it writes them: the writes made while any batch is alive are
//   committed together, in one transaction, when the last one ends, so the file has all of
//   them or none (a kill, a full disk). Reads inside the batch already see the new values.
// - Main thread only (checked in debug builds). Runtime::Reset closes the store, so the next use
//   opens the one in the data folder of that moment.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneEvent.h"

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

  // Opens the store at path (closing any open one). Returns false when writes cannot be saved
  // (the values it could read are there, and writes are kept in memory for now).
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen();
  // The file the open store uses, empty when closed.
  static const std::string& Path();
  // Whether writes reach the file now (nothing unsaved, no trouble).
  static bool CanSave();
  // Keys changed or removed whose change is not in the file yet.
  static std::vector<std::string> UnsavedKeys();
  // Fired when writes reach the file again after they could not (room came back, the folder
  // is writable again), so the game's other files can try their unsaved writes then.
  static SceneEvent<>& SavedAgainEvent();

  // Writes made while one is alive are saved as one, when the outermost ends:
  //
  //   { Prefs::Batch purchase;  SetTotalCoins(coins - price);  StoreBought(car); }
  //
  // Batches nest; Save() and the pause and quit events wait for the outermost to end.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  // Whether a batch is alive now.
  static bool InBatch();
};

}  // namespace tarvelo
