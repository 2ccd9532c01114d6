/*
 * Builds a compile-time table of member pointers, one row per pool, through which a pool number
 * reaches its two lists and its routine. fill works from that number alone, so one body serves
 * every pool.
 */
#include "stickers/pooling.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

namespace {
template <std::size_t I> constexpr Pooling::Members membersOf() {
    // The two lists belong to a numbered base; the casts make them pointers into Pooling, so that
    // all rows share one type.
    return {static_cast<Pooling::List Pooling::*>(&pooling_detail::Pool<I>::ob),
            static_cast<Pooling::List Pooling::*>(&pooling_detail::Pool<I>::list), &Pooling::go<I>};
}

template <std::size_t... I>
constexpr std::array<Pooling::Members, kPoolCount> allMembers(std::index_sequence<I...>) {
    return {membersOf<I>()...};
}
} // namespace

const std::array<Pooling::Members, kPoolCount>& Pooling::members() {
    static constexpr std::array<Members, kPoolCount> table =
        allMembers(std::make_index_sequence<kPoolCount>{});
    return table;
}

void Pooling::fill(std::size_t pool) {
    // Copied first: a copy's handlers may touch the lists.
    const List sources = templates(pool);
    for (const ObjectRef source : sources) {
        const ObjectRef copy = world().instantiate(source);
        if (copy.empty()) {
            logLine("pool", std::string(kPoolStems[pool]) + "ob holds a template that is gone");
            continue;
        }
        world().setActive(copy, false);
        // Adds to what is there: two runs over three live templates leave six copies.
        list(pool).push_back(copy);
    }
}

} // namespace dressup
