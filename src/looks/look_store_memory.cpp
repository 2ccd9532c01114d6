/*
 * Keeps the current look and the slots in plain members for as long as the object lives, so its
 * calls have no write that could fail.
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
    // Hands out a copy, which later slot changes do not affect.
    std::map<int, SlotLook> slots() const override { return slots_; }
    bool saveSlot(int slot, const SlotLook& look) override {
        slots_[slot] = look;
        return true;
    }
    // Deleting an empty slot also returns true.
    bool deleteSlot(int slot) override {
        slots_.erase(slot);
        return true;
    }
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
