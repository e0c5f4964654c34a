#pragma once
// The player's profile: a persistent key-value store of 32-bit integers and strings.
//
// One SQLite file per profile. Every set is its own committed write to the write-ahead log
// (synchronous=NORMAL): a write that returned survives the process being killed right after;
// the log is synced to the disk at its checkpoints (only a power cut may lose the last writes).
// An absent key reads as the caller's default; a key holds one value, and reading it with the
// other type answers the default too. Such a read means the value is damaged (gold holding the
// text "abc") or a reader is wrong: the first one of each key is logged as a warning that names
// the key and the type it holds. A write of the other type replaces the value and is logged too:
// a warning when the key had been read as the type now written (the damaged value is mended),
// an ordinary line otherwise (a key that changes type on purpose). typeOf() asks without a warning.
//
// The open profile is locked for the lifetime of the object: a second game (or a second Prefs)
// on the same file fails to open instead of interleaving writes with the first.
//
// Anything wrong with the file - cannot be opened, not a database, damaged, someone else's
// database, locked, or a write the disk refused - throws FatalError naming the file (and the
// key, for a failed read or write). The file is never deleted, truncated or replaced.
//
// Reads never touch the disk: every committed value is also kept in memory, which is safe because
// no one else can write the file while it is open. A set that would not change the value is not
// written again.
//
// Threads: one object is used from one thread at a time (its statements are cached and shared).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace flail {

class Prefs {
 public:
  // How long open() waits for another holder of the file to let go before it gives up.
  static constexpr int kDefaultBusyTimeoutMs = 2000;

  // Opens (creating it and its directory if absent) the profile at `path`, or a private
  // in-memory profile for ":memory:".
  static std::unique_ptr<Prefs> open(const std::string& path,
                                     int busyTimeoutMs = kDefaultBusyTimeoutMs);

  // $XDG_DATA_HOME/flail/profile.db, else ~/.local/share/flail/profile.db.
  static std::string defaultPath();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int getInt(const std::string& key, int def = 0) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  // Each set is committed before it returns; a failure throws FatalError and leaves
  // the old value (or its absence) in place.
  void setInt(const std::string& key, int32_t value);
  void setString(const std::string& key, const std::string& value);

  enum class Type { None, Int, String };
  // What the key holds now (None when absent); never logs.
  Type typeOf(const std::string& key) const;

  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Every key, sorted bytewise (for tooling and tests).
  std::vector<std::string> keys() const;

  const std::string& path() const { return path_; }

  // One stored value; exactly one of `i` and `s` is meaningful.
  struct Value {
    bool isInt;
    int32_t i;
    std::string s;
  };
  using Values = std::unordered_map<std::string, Value>;
  // Every stored value (a replay carries the profile its fight started from).
  const Values& values() const { return values_; }

  // How many writes this profile has committed since it was opened: a caller that copies the
  // file somewhere after each commit (the web build's IndexedDB) knows when it has something new.
  uint64_t writes() const { return writes_; }

 private:
  enum Stmt { SetInt, SetString, Delete, DeleteAll, StmtCount };

  Prefs(std::string path, sqlite3* db);
  void prepareAll();
  // Steps a write statement to completion; on failure throws "<verb> key "<key>" (why)".
  void runWrite(sqlite3_stmt* st, const char* verb, const std::string* key);
  [[noreturn]] void fail(const char* verb, const std::string* key, int rc);
  // A read of `key` as the type it does not hold: warns the first time for each key.
  void readAsOtherType(const std::string& key, const Value& held, const std::string& readAs) const;
  // Before a write of the other type over `held`.
  void replacingOtherType(const std::string& key, const Value& held, const std::string& written);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmts_[StmtCount] = {};
  Values values_;  // mirrors the table: every committed row, nothing else
  // Keys whose value has been read as the other type since it was last written with a new type.
  mutable std::unordered_set<std::string> misread_;
  uint64_t writes_ = 0;
};

}  // namespace flail
