#include "engine/store/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

namespace {

// Bumped whenever the table changes; open() migrates older profiles up to it.
constexpr int kSchemaVersion = 1;
// Marks the file as a flail profile ("flai"), so a database of another program is recognised.
constexpr int32_t kApplicationId = 0x666C6169;

// A key holds exactly one of an integer or a string.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "ival INTEGER CHECK (ival BETWEEN -2147483648 AND 2147483647), "
    "sval TEXT, "
    "CHECK ((ival IS NULL) <> (sval IS NULL))"
    ") WITHOUT ROWID";

constexpr const char* kExpectedColumns = "key,ival,sval";

const char* kStatementSql[] = {
    "REPLACE INTO prefs(key, ival, sval) VALUES (?1, ?2, NULL)",
    "REPLACE INTO prefs(key, ival, sval) VALUES (?1, NULL, ?2)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

const std::string kUntouched = " - it was left untouched";

// What SQLite said, plus the operating system's reason when there is one.
std::string reason(sqlite3* db, int rc) {
  std::string r = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (r.empty() || r == "not an error") r = sqlite3_errstr(rc);
  int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0 && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_CORRUPT &&
      (rc & 0xff) != SQLITE_NOTADB) {
    r += ": ";
    r += std::strerror(sys);
  }
  return r;
}

// Resets a cached statement when a call leaves, however it leaves.
struct Reset {
  sqlite3_stmt* st;
  ~Reset() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

// Runs fixed SQL (never built from keys or values) during open; returns the SQLite code.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// One-column query during open. Rows are appended to `out`; returns the SQLite code.
int query(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string join(const std::vector<std::string>& parts, const char* sep, size_t max) {
  std::string s;
  for (size_t i = 0; i < parts.size() && i < max; ++i) {
    if (i) s += sep;
    s += parts[i];
  }
  if (parts.size() > max) s += sep + std::string("...");
  return s;
}

// The file-level verdicts of open(); each says what is wrong with the file named in `p`.
[[noreturn]] void openFailed(const std::string& p, sqlite3* db, int rc, int busyMs) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      throw FatalError("profile " + p + " is not a SQLite database" + kUntouched);
    case SQLITE_CORRUPT:
      throw FatalError("profile " + p + " is damaged (" + reason(db, rc) + ")" + kUntouched);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw FatalError("profile " + p + " is locked by another process (still busy after " +
                       std::to_string(busyMs) + " ms; is another game running?)" + kUntouched);
    default:
      throw FatalError("profile " + p + " cannot be opened (" + reason(db, rc) + ")" + kUntouched);
  }
}

// Closes the connection of an open that failed. A write-ahead log that was there before is not
// checkpointed, so what it holds stays there for someone to look at; one that SQLite made while
// reading is empty and goes away on close.
struct OpenGuard {
  sqlite3* db;
  bool hadWal;
  ~OpenGuard() {
    if (!db) return;
    if (hadWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
  }
};

// Reads every row of a checked profile into `out`, refusing rows no version of the game writes.
void loadValues(const std::string& p, sqlite3* db, int busyMs, Prefs::Values& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) openFailed(p, db, rc, busyMs);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(st, sqlite3_finalize);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int itype = sqlite3_column_type(st, 1), stype = sqlite3_column_type(st, 2);
    sqlite3_int64 i = sqlite3_column_int64(st, 1);
    if (itype == SQLITE_INTEGER && stype == SQLITE_NULL && i >= INT32_MIN && i <= INT32_MAX) {
      out.emplace(std::move(key), Prefs::Value{true, static_cast<int32_t>(i), {}});
    } else if (itype == SQLITE_NULL && stype == SQLITE_TEXT) {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                       static_cast<size_t>(sqlite3_column_bytes(st, 2)));
      out.emplace(std::move(key), Prefs::Value{false, 0, std::move(text)});
    } else {
      throw FatalError("profile " + p + " is damaged (key \"" + key +
                       "\" holds neither a 32-bit integer nor a string)" + kUntouched);
    }
  }
  if (rc != SQLITE_DONE) openFailed(p, db, rc, busyMs);
}

// Checks an existing file before anything is written to it and reads its values into `out`;
// creates the table in a new one.
void checkAndPrepare(const std::string& p, sqlite3* db, int busyMs, Prefs::Values& out) {
  std::vector<std::string> rows;
  int rc = query(db, "PRAGMA quick_check", rows);
  if (rc != SQLITE_OK) openFailed(p, db, rc, busyMs);
  if (rows.size() != 1 || rows[0] != "ok")
    throw FatalError("profile " + p + " is damaged (quick_check: " + join(rows, "; ", 3) + ")" +
                     kUntouched);

  std::vector<std::string> ids, versions, objects;
  if ((rc = query(db, "PRAGMA application_id", ids)) != SQLITE_OK ||
      (rc = query(db, "PRAGMA user_version", versions)) != SQLITE_OK ||
      (rc = query(db,
                  "SELECT type || ' ' || name FROM sqlite_schema "
                  "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                  objects)) != SQLITE_OK)
    openFailed(p, db, rc, busyMs);
  long appId = ids.empty() ? 0 : std::atol(ids[0].c_str());
  int version = versions.empty() ? 0 : std::atoi(versions[0].c_str());
  bool fresh = appId == 0 && version == 0 && objects.empty();

  if (!fresh) {
    if (appId != kApplicationId)
      throw FatalError("profile " + p + " is not a flail profile (foreign schema: " +
                       (objects.empty() ? std::string("no tables") : join(objects, ", ", 5)) +
                       ", application_id " + std::to_string(appId) + ")" + kUntouched);
    if (version > kSchemaVersion)
      throw FatalError("profile " + p + " was written by a newer version of the game (schema " +
                       std::to_string(version) + ", this build reads up to " +
                       std::to_string(kSchemaVersion) + ")" + kUntouched);
    std::vector<std::string> cols;
    if ((rc = query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", cols)) !=
        SQLITE_OK)
      openFailed(p, db, rc, busyMs);
    // Version 1 is the only one so far; a later version migrates here, oldest step first.
    if (version < 1 || objects != std::vector<std::string>{"table prefs"} ||
        join(cols, ",", 10) != kExpectedColumns)
      throw FatalError("profile " + p + " has an unexpected schema (version " +
                       std::to_string(version) + ", " +
                       (objects.empty() ? std::string("no tables") : join(objects, ", ", 5)) +
                       ", prefs columns: " + (cols.empty() ? "none" : join(cols, ",", 10)) + ")" +
                       kUntouched);
    loadValues(p, db, busyMs, out);
  }

  // From here on the file is ours: switch it to the write-ahead log and create the table.
  std::vector<std::string> mode;
  if ((rc = query(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) openFailed(p, db, rc, busyMs);
  if (mode.empty() || (mode[0] != "wal" && mode[0] != "memory"))
    throw FatalError("profile " + p + " cannot use a write-ahead log (journal mode stays " +
                     (mode.empty() ? std::string("unknown") : mode[0]) + ")");
  // With the write-ahead log, NORMAL syncs at checkpoints only: a commit is in the log (the
  // operating system's cache of it) when the write returns, so a killed process loses nothing;
  // only losing power may take back the last commits. FULL waited for the disk on every set.
  if ((rc = exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) openFailed(p, db, rc, busyMs);

  if (fresh) {
    std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                         "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                         "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
    if ((rc = exec(db, create.c_str())) != SQLITE_OK) {
      std::string why = reason(db, rc);
      exec(db, "ROLLBACK");
      throw FatalError("profile " + p + " cannot be created (" + why + ")");
    }
  }
  // Take the write lock now; in exclusive locking mode it is held until close.
  if ((rc = exec(db, "BEGIN EXCLUSIVE; COMMIT")) != SQLITE_OK) openFailed(p, db, rc, busyMs);
}

}  // namespace

std::unique_ptr<Prefs> Prefs::open(const std::string& path, int busyTimeoutMs) {
  if (path.empty()) throw FatalError("profile path is empty");
  bool memory = path == ":memory:";
  if (!memory) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
      std::filesystem::create_directories(dir, ec);
      if (ec)
        throw FatalError("profile " + path + " cannot be created: directory " + dir.string() +
                         " cannot be made (" + ec.message() + ")");
    }
  }

  std::error_code ec;
  bool hadWal = !memory && std::filesystem::exists(path + "-wal", ec);
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
              SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  OpenGuard guard{raw, hadWal};
  if (rc != SQLITE_OK) openFailed(path, raw, rc, busyTimeoutMs);
  if (!memory && sqlite3_db_readonly(raw, "main") == 1)
    throw FatalError("profile " + path + " cannot be written (it or its directory is read-only)" +
                     kUntouched);

  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // One game owns a profile: hold the file lock for the whole session. This also keeps the
  // write-ahead log's index in our own memory instead of a shared-memory file.
  if ((rc = exec(raw, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
    openFailed(path, raw, rc, busyTimeoutMs);

  Values values;
  checkAndPrepare(path, raw, busyTimeoutMs, values);

  std::unique_ptr<Prefs> prefs(new Prefs(path, raw));
  guard.db = nullptr;  // the Prefs owns it now
  prefs->values_ = std::move(values);
  prefs->prepareAll();
  return prefs;
}

std::string Prefs::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/flail/profile.db";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else {
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0])
      home = found->pw_dir;
  }
  if (home.empty())
    throw FatalError("no home directory for the profile (HOME and XDG_DATA_HOME are unset); "
                     "choose one with --profile PATH");
  return home + "/.local/share/flail/profile.db";
}

Prefs::Prefs(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

Prefs::~Prefs() {
  for (sqlite3_stmt* st : stmts_) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

void Prefs::prepareAll() {
  static_assert(sizeof kStatementSql / sizeof kStatementSql[0] == StmtCount);
  for (int i = 0; i < StmtCount; ++i) {
    int rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i],
                                nullptr);
    if (rc != SQLITE_OK)
      throw FatalError("profile " + path_ + " cannot be used (" + reason(db_, rc) + ")");
  }
}

void Prefs::fail(const char* verb, const std::string* key, int rc) {
  std::string what = verb;
  if (key) what += " key \"" + *key + "\"";
  throw FatalError("profile " + path_ + ": " + what + " (" + reason(db_, rc) + ")");
}

namespace {

int bindText(sqlite3_stmt* st, int index, const std::string& s) {
  return sqlite3_bind_text64(st, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

void Prefs::runWrite(sqlite3_stmt* st, const char* verb, const std::string* key) {
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) fail(verb, key, rc);
  ++writes_;
}

namespace {

// At most this many bytes of a text value go into a log line (a damaged value may be huge).
constexpr size_t kShownTextBytes = 40;

std::string quoted(const std::string& text) {
  if (text.size() <= kShownTextBytes) return "\"" + text + "\"";
  size_t cut = kShownTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string describe(const Prefs::Value& v) {
  return v.isInt ? "the integer " + std::to_string(v.i) : "the text " + quoted(v.s);
}

}  // namespace

void Prefs::readAsOtherType(const std::string& key, const Value& held, const std::string& readAs) const {
  if (!misread_.insert(key).second) return;
  log::warn("profile " + path_ + ": key \"" + key + "\" holds " + describe(held) + ", not " +
            (held.isInt ? "a text" : "an integer") + "; it reads as " + readAs);
}

void Prefs::replacingOtherType(const std::string& key, const Value& held, const std::string& written) {
  const bool mended = misread_.erase(key) != 0;
  const std::string line = "profile " + path_ + ": key \"" + key + "\" held " + describe(held) + "; " + written +
                           " replaces it";
  if (mended)
    log::warn(line);
  else
    log::info(line);
}

int Prefs::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (it->second.isInt) return it->second.i;
  readAsOtherType(key, it->second, std::to_string(def));
  return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (!it->second.isInt) return it->second.s;
  readAsOtherType(key, it->second, quoted(def));
  return def;
}

Prefs::Type Prefs::typeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  return it->second.isInt ? Type::Int : Type::String;
}

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::vector<std::string> Prefs::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& kv : values_) out.push_back(kv.first);
  std::sort(out.begin(), out.end());
  return out;
}

void Prefs::setInt(const std::string& key, int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.isInt && it->second.i == value) return;  // already saved
  const bool otherType = it != values_.end() && !it->second.isInt;
  sqlite3_stmt* st = stmts_[SetInt];
  Reset reset{st};
  int rc = bindText(st, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, value);
  if (rc != SQLITE_OK) fail("cannot save", &key, rc);
  runWrite(st, "cannot save", &key);
  Value v{true, value, {}};
  if (otherType) replacingOtherType(key, it->second, "the integer " + std::to_string(value));
  if (it != values_.end())
    it->second = std::move(v);
  else
    values_.emplace(key, std::move(v));
}

void Prefs::setString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && !it->second.isInt && it->second.s == value) return;  // already saved
  const bool otherType = it != values_.end() && it->second.isInt;
  sqlite3_stmt* st = stmts_[SetString];
  Reset reset{st};
  int rc = bindText(st, 1, key);
  if (rc == SQLITE_OK) rc = bindText(st, 2, value);
  if (rc != SQLITE_OK) fail("cannot save", &key, rc);
  runWrite(st, "cannot save", &key);
  Value v{false, 0, value};
  if (otherType) replacingOtherType(key, it->second, "the text " + quoted(value));
  if (it != values_.end())
    it->second = std::move(v);
  else
    values_.emplace(key, std::move(v));
}

void Prefs::deleteKey(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  sqlite3_stmt* st = stmts_[Delete];
  Reset reset{st};
  int rc = bindText(st, 1, key);
  if (rc != SQLITE_OK) fail("cannot delete", &key, rc);
  runWrite(st, "cannot delete", &key);
  values_.erase(it);
  misread_.erase(key);
}

void Prefs::deleteAll() {
  if (values_.empty()) return;
  sqlite3_stmt* st = stmts_[DeleteAll];
  Reset reset{st};
  runWrite(st, "cannot delete all keys", nullptr);
  values_.clear();
  misread_.clear();
}

}  // namespace flail
