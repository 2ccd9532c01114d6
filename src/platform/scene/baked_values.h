#pragma once
// The byte streams of a baked scene (baked_scene.h): how field values are
// written and read back.
//
// Rules:
// - Numbers are little-endian, texts are a 32-bit length and their bytes,
//   references are positions in the scene (an object's place in creation
//   order, a component's place on its object) counted from 1, 0 being none;
//   sprites are places in the scene's list of sprites, each listed once.
// - Reading never trusts the bytes: every length, count and position is checked
//   against what is left and what exists, and the first failure is kept as the
//   reason; a reader that failed answers false from then on.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class World;

class BakedOut {
  public:
    // Objects are numbered in the world's creation order.
    explicit BakedOut(const World& world);

    void u8(std::uint8_t v) { out_.push_back(char(v)); }
    void u32(std::uint32_t v) { little(v); }
    void u64(std::uint64_t v) { little(v); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void text(std::string_view s) {
        u32(std::uint32_t(s.size()));
        out_.append(s);
    }
    void object(ObjectRef ref);
    void component(std::uint32_t index, std::uint32_t generation);
    void sprite(const Sprite& sprite);
    // A sprite's place in the list, from 1; 0 for one not written.
    std::uint32_t spriteNumber(const Sprite& sprite) const {
        const auto it = spriteNumbers_.find(sprite.asset());
        return it == spriteNumbers_.end() ? 0 : it->second;
    }
    // The sprites in the order of their places.
    const std::vector<const SpriteAsset*>& sprites() const { return sprites_; }

    // The position of an object in creation order, from 1; 0 for none.
    std::uint32_t number(ObjectRef ref) const;
    std::string& bytes() { return out_; }

  private:
    template <class T> void little(T v) {
        for (std::size_t i = 0; i < sizeof v; ++i)
            out_.push_back(char(v >> (8 * i)));
    }
    const World& world_;
    std::unordered_map<std::uint32_t, std::uint32_t> numbers_; // slot index -> position
    std::unordered_map<const SpriteAsset*, std::uint32_t> spriteNumbers_;
    std::vector<const SpriteAsset*> sprites_;
    std::string out_;
};

class BakedIn {
  public:
    BakedIn(std::string_view bytes, World& world) : in_(bytes), world_(world) {}
    // A part of the whole's bytes, read on a thread of its own beside other
    // parts: it reads the whole's objects and sprites, which stay as they are
    // meanwhile, and its failures name places in the whole.
    BakedIn(const BakedIn& whole, std::size_t offset, std::size_t length)
        : in_(whole.in_.substr(offset, length)), base_(whole.base_ + offset),
          world_(whole.world_), whole_(&whole.whole()) {}

    bool u8(std::uint8_t& v) {
        if (!need(1)) return false;
        v = std::uint8_t(in_[pos_++]);
        return true;
    }
    bool u32(std::uint32_t& v) { return little(v); }
    bool u64(std::uint64_t& v) { return little(v); }
    bool f32(float& v) {
        std::uint32_t bits;
        if (!u32(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n;
        if (!u32(n) || !need(n)) return false;
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    // A count of items that take at least `least` bytes each, checked against
    // what is left, so that a damaged count never asks for a huge allocation.
    bool count(std::uint32_t& n, std::size_t least = 1) {
        if (!u32(n)) return false;
        if (std::size_t(n) * least > in_.size() - pos_) return fail("a count runs past the end");
        return true;
    }
    bool object(ObjectRef& ref);
    bool component(std::type_index type, std::uint32_t& index, std::uint32_t& generation);
    bool sprite(Sprite& sprite);
    bool audio(AudioClip& clip);

    bool fail(std::string why) {
        if (error_.empty())
            error_ = std::move(why) + " (at byte " + std::to_string(base_ + pos_) + ")";
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool atEnd() const { return pos_ == in_.size(); }
    std::size_t position() const { return base_ + pos_; }
    std::size_t left() const { return in_.size() - pos_; }
    bool skip(std::size_t n) {
        if (!need(n)) return false;
        pos_ += n;
        return true;
    }
    World& world() const { return world_; }
    // The scene's objects in creation order, as they are made, and its sprites
    // (a part's are the whole's).
    std::vector<ObjectRef> objects;
    std::vector<Sprite> sprites;

  private:
    template <class T> bool little(T& v) {
        if (!need(sizeof v)) return false;
        v = 0;
        for (std::size_t i = 0; i < sizeof v; ++i)
            v |= T(std::uint8_t(in_[pos_++])) << (8 * i);
        return true;
    }
    bool need(std::size_t n) {
        if (failed_) return false;
        if (n > in_.size() - pos_) return fail("the file ends too early");
        return true;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::size_t base_ = 0; // where in_ begins in the whole
    World& world_;
    const BakedIn* whole_ = nullptr; // of a part
    // Sounds are looked up in the resources, which one reader at a time may use.
    mutable std::mutex lookups_;
    const BakedIn& whole() const { return whole_ ? *whole_ : *this; }
    bool failed_ = false;
    std::string error_;
};

} // namespace dressup
