#include "platform/store/store_schema.h"

namespace dressup {

namespace {
const GameTable* gameTable(std::string_view name) {
    for (const GameTable& table : kGameTables)
        if (table.name == name) return &table;
    return nullptr;
}
} // namespace

std::string createIfMissing(const GameTable& table) {
    constexpr std::string_view kCreate = "CREATE TABLE ";
    return "CREATE TABLE IF NOT EXISTS " + std::string(table.create.substr(kCreate.size()));
}

std::string foreignEntry(const SchemaEntry& entry) {
    if (entry.type == "table") {
        if (const GameTable* table = gameTable(entry.name)) {
            if (entry.hasSql && entry.sql == table->create) return "";
            return "its " + entry.name + " table is made otherwise (" + entry.sql + ")";
        }
        // AUTOINCREMENT in a game table makes SQLite keep its counters here.
        if (entry.name == "sqlite_sequence") return "";
        return "it holds a table " + entry.name;
    }
    // An index SQLite made for a PRIMARY KEY or UNIQUE column has no statement.
    if (entry.type == "index" && !entry.hasSql && gameTable(entry.table) &&
        entry.name.starts_with("sqlite_autoindex_"))
        return "";
    return "it holds a " + entry.type + " " + entry.name + " on " + entry.table;
}

} // namespace dressup
