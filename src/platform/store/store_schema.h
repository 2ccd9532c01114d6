#pragma once
// What makes a progress file the game's own: its tables and its mark.
//
// Rules:
// - kGameTables is the one list of the game's tables, each with the statement
//   that makes it, exactly as SQLite keeps it in the file's schema. Whoever
//   adds a table adds it here; the file store creates the missing ones and
//   accepts nothing else.
// - A file of the game carries kApplicationId in SQLite's application_id.
//   Files made before the mark existed carry 0 and hold only game tables.
// - A schema is the game's when every entry is a game table made by its own
//   statement, an index SQLite made for one of them, or SQLite's own counter
//   table: no trigger, view, index or table of anyone else.
#include <cstdint>
#include <string>
#include <string_view>

namespace dressup {

struct GameTable {
    std::string_view name;
    std::string_view create; // "CREATE TABLE name(...)"
};

inline constexpr GameTable kGameTables[] = {
    {"prefs", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"},
    // The player's current look and the looks saved in slots (src/looks/).
    {"kept_look",
     "CREATE TABLE kept_look(id INTEGER PRIMARY KEY CHECK(id = 1), look TEXT NOT NULL)"},
    {"look_slots", "CREATE TABLE look_slots(slot INTEGER PRIMARY KEY, look TEXT NOT NULL, saved_at "
                   "INTEGER NOT NULL)"},
};

// "DrsU", big-endian.
inline constexpr std::int32_t kApplicationId = 0x44727355;

// The statement that makes `table` unless the file has it.
std::string createIfMissing(const GameTable& table);

// One entry of sqlite_master.
struct SchemaEntry {
    std::string type, name, table, sql;
    bool hasSql = false;
};

// "" when the entry belongs to the game's schema, else what it is.
std::string foreignEntry(const SchemaEntry& entry);

} // namespace dressup
