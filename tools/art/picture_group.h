#pragma once
// Making every picture of one recipe: the resources themselves and, where the
// recipe frames them, their button pictures under thumb/.
//
// All pictures are rendered in parallel. One broken picture fails the group
// with a message naming it; pictures already written stay valid files
// (written through a temporary name), and the stamp is not written, so the
// build retries the whole group next time.
#include <set>
#include <string>

namespace dressup::art {

struct GroupResult {
    int pictures = 0;
    int thumbs = 0;
};

bool makePictureGroup(const std::string& artRoot, const std::string& recipePath,
                      const std::string& resDir, unsigned threads, std::set<std::string>& sources,
                      GroupResult& result, std::string& error);

} // namespace dressup::art
