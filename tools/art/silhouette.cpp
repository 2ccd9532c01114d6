/*
 * Compares masks pixel by pixel and joins similar ones into groups with a union-find over their
 * indices. Two masks may share a group without being similar themselves, through others between
 * them.
 */
#include "silhouette.h"

#include <map>
#include <numeric>

namespace dressup::art {

double intersectionOverUnion(const Mask& a, const Mask& b) {
    if (a.width != b.width || a.height != b.height || a.set.size() != b.set.size()) return 0;
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < a.set.size(); ++i) {
        // Adding the bits counts pixels only while every entry is 0 or 1.
        both += a.set[i] & b.set[i];
        either += a.set[i] | b.set[i];
    }
    return either ? double(both) / double(either) : 1;
}

std::vector<std::vector<std::size_t>> silhouettes(const std::vector<Mask>& masks,
                                                  double threshold) {
    std::vector<std::size_t> root(masks.size());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](std::size_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    // Pairs already joined skip the costly comparison. The smaller root wins, so a group's root is
    // its first item and the map below comes out in that order.
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j)
            if (find(i) != find(j) && intersectionOverUnion(masks[i], masks[j]) > threshold)
                root[std::max(find(i), find(j))] = std::min(find(i), find(j));
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < masks.size(); ++i)
        groups[find(i)].push_back(i);
    std::vector<std::vector<std::size_t>> out;
    for (auto& [first, members] : groups)
        out.push_back(std::move(members));
    return out;
}

} // namespace dressup::art
