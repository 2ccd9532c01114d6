#pragma once
// Owning handles of SQLite's connections and statements, shared by the file
// store's opening and its reads and writes, and the looks beside it.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/preference_store.h"

namespace dressup {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Resets a prepared statement when the call that used it ends: it can then be
// reused, lets go of its read lock and forgets the bound views.
class InUse {
  public:
    explicit InUse(const Statement& statement) : statement_(statement.get()) {}
    ~InUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

    void bind(int index, std::string_view text) const {
        // Static: the text outlives the statement's use, which ends with this object.
        sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_STATIC);
    }
    void bind(int index, std::int32_t value) const { sqlite3_bind_int(statement_, index, value); }
    void bind(int index, std::int64_t value) const { sqlite3_bind_int64(statement_, index, value); }
    int step() const { return sqlite3_step(statement_); }
    std::string text(int column) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return t ? std::string(t, std::size_t(sqlite3_column_bytes(statement_, column)))
                 : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// Runs `sql`, keeping the first column of its first row in `firstColumn`.
int queryOne(sqlite3* db, const char* sql, std::string* firstColumn = nullptr);

// A value as the game reads it: an int of 32 bits or a text; nothing for
// anything else another program may have put there.
std::optional<PrefValue> columnValue(sqlite3_stmt* statement, int column);

// The path as an SQLite URI that opens the file as unchanging: no locks and no
// shared-memory file, which a WAL file in a read-only folder could not create.
std::string immutableUri(const std::string& path);

} // namespace dressup
