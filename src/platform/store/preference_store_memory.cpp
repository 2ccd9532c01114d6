/*
 * Keeps preferences in one ordered map that lasts as long as the object. Setters replace the entry
 * under a key, and getters look it up and check which type it holds. The status is fixed at
 * construction and also decides what isSaved answers, so nothing ever waits to be written.
 */
#include "platform/store/preference_store_memory.h"

#include <functional>
#include <utility>

namespace dressup {
namespace {

class MemoryStore final : public PreferenceStore {
  public:
    explicit MemoryStore(StoreStatus status) : status_(std::move(status)) {}

    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        // get_if gives null when the entry holds text, so after setString("a", "5"), getInt("a",
        // 7) returns 7, not 5.
        const auto* value = std::get_if<std::int32_t>(&it->second);
        return value ? *value : fallback;
    }

    void setInt(std::string_view key, std::int32_t value) override {
        values_.insert_or_assign(std::string(key), PrefValue(value));
    }

    std::string getString(std::string_view key, std::string_view fallback) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::string(fallback);
        const auto* value = std::get_if<std::string>(&it->second);
        return value ? *value : std::string(fallback);
    }

    void setString(std::string_view key, std::string_view value) override {
        // Replaces an integer under the same key too, since a key has one entry whatever its type.
        values_.insert_or_assign(std::string(key), PrefValue(std::string(value)));
    }

    bool hasKey(std::string_view key) const override { return values_.contains(key); }
    void deleteAll() override { values_.clear(); }

    std::map<std::string, PrefValue> snapshot() const override {
        // Copied by range because the two map types differ in their comparator.
        return {values_.begin(), values_.end()};
    }

    StoreStatus status() const override { return status_; }
    bool isSaved(std::string_view) const override { return status_.writable; }
    std::size_t pendingWrites() const override { return 0; }
    void retryPendingWrites() override {}
    void changeRow(std::string, RowChange) override {}
    bool rowWaits(std::string_view) const override { return false; }

  private:
    // The transparent comparator lets find and contains take a string_view without building a
    // string.
    std::map<std::string, PrefValue, std::less<>> values_;
    StoreStatus status_;
};

} // namespace

std::unique_ptr<PreferenceStore> makeMemoryStore(StoreStatus status) {
    return std::make_unique<MemoryStore>(std::move(status));
}

std::unique_ptr<PreferenceStore> makeMemoryStore() {
    // The default status is writable, so isSaved answers true even for absent keys.
    return makeMemoryStore(StoreStatus{});
}

} // namespace dressup
