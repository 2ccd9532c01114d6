#pragma once
// Pooling: 32 named pools of inactive copies made in advance.
//
// Rules:
// - Pool number i (kPoolStems order) has two fields named after its stem:
//   <stem>ob, the templates assigned in the scene, and <stem>list, the pool.
//   Its routine <stem>go appends one inactive copy of every template, first to
//   last, each at its template's position with no parent.
// - Pools only grow: nothing clears them, takes copies out or shows them. An
//   empty template list makes its routine do nothing; a template that is gone
//   is skipped with a log line.
// - All 32 pools share one implementation; a stem is written only in the table.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

inline constexpr std::array<std::string_view, 32> kPoolStems = {
    "Hiteffect",   "Levelup",        "Monsterdie",        "Monsterdieeffect", "Damage",
    "Crihit",      "Itemhiteffect",  "Itemhiteffectgood", "Golditem",         "Shadow",
    "Goldtext",    "Jemitem",        "JemShadow",         "Jemtext",          "Ghostitem",
    "GhostShadow", "Ghosttext",      "Goldboxitem",       "Peteffect1",       "Peteffect2",
    "Peteffect3",  "Peteffect4",     "Peteffect5",        "Ghostspear",       "Dieeffect2",
    "Busteritem",  "Skillbackimage", "Skillfirsteffect",  "Upskill",          "Custompanel",
    "Arrow",       "Arrowshadow"};
inline constexpr std::size_t kPoolCount = kPoolStems.size();

namespace pooling_detail {
// The scene binds each field by name to a member, so every pool needs members
// of its own: one numbered base per pool gives them without writing each out.
template <std::size_t I> struct Pool {
    std::vector<ObjectRef> ob;
    std::vector<ObjectRef> list;
};
template <class> struct Pools;
template <std::size_t... I> struct Pools<std::index_sequence<I...>> : Pool<I>... {};
} // namespace pooling_detail

class Pooling : public Component,
                public pooling_detail::Pools<std::make_index_sequence<kPoolCount>> {
  public:
    using List = std::vector<ObjectRef>;
    // What the registry binds for one pool.
    struct Members {
        List Pooling::*ob;
        List Pooling::*list;
        void (Pooling::*go)();
    };
    // The members of every pool, in kPoolStems order.
    static const std::array<Members, kPoolCount>& members();

    List& templates(std::size_t pool) { return this->*members()[pool].ob; }
    List& list(std::size_t pool) { return this->*members()[pool].list; }

    // The <stem>go routine of pool I.
    template <std::size_t I> void go() { fill(I); }

  private:
    void fill(std::size_t pool);
};

} // namespace dressup
