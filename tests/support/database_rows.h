#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnhold::testing {

// A database read and changed behind its stores' backs, as a hand edit or a damaged disk would: the first
// column of the first row an SQL query gives, and a statement run on its own connection.
inline std::optional<std::string> QueryText(const std::filesystem::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + database.string());
  }
  sqlite3_stmt* statement = nullptr;
  std::optional<std::string> value;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    value = text ? text : "";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

inline void ExecSql(const std::filesystem::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  char* error = nullptr;
  const bool ok = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  const std::string message = error ? error : (db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_free(error);
  sqlite3_close(db);
  if (!ok) throw std::runtime_error(message + " (" + sql + ")");
}

}  // namespace varnhold::testing
