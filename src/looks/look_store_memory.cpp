/*
 * Holds the looks in memory for as long as the store lives; nothing reaches a file, so slot
 * changes always answer sessionOnly and none ever waits.
 */
#include "looks/look_store.h"

namespace dressup {

namespace {
class MemoryLookStore final : public LookStore {
  public:
    std::optional<std::string> kept() const override { return kept_; }
    bool keep(const std::string& look) override {
        kept_ = look;
        return true;
    }
    // Gives a copy: changing the returned map does not touch the store.
    std::map<int, SlotLook> slots() const override { return slots_; }
    SlotWrite saveSlot(int slot, const SlotLook& look) override {
        slots_[slot] = look;
        return SlotWrite::sessionOnly;
    }
    // Deleting a slot that holds nothing has no effect and answers the same.
    SlotWrite deleteSlot(int slot) override {
        slots_.erase(slot);
        return SlotWrite::sessionOnly;
    }
    bool slotWaits(int) const override { return false; }
    bool forSessionOnly() const override { return true; }
    bool eraseAll() override {
        kept_.reset();
        slots_.clear();
        return true;
    }

  private:
    std::optional<std::string> kept_;
    std::map<int, SlotLook> slots_;
};
} // namespace

std::unique_ptr<LookStore> makeMemoryLookStore() {
    return std::make_unique<MemoryLookStore>();
}

} // namespace dressup
