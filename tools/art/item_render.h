#pragma once
// Drawing one item of a group into its resources.
//
// An item can make up to four files: its picture, a skin mask (skin/<n>: the
// skin that shows, white, for the game to tint with the head's tone, while the
// picture keeps only outlines and shading there), the part worn in front of
// the head (bodyfront/<n>, only when the item has one) and its button picture
// (thumb/<name>). Cut pictures add their line to the group's picture index.
#include "recipe.h"

#include <string>
#include <vector>

namespace dressup::art {

struct ItemDocs {
    std::string picture;
    std::string front; // empty: the item wears nothing in front of the head
    std::string thumb; // empty: no button
};

struct GroupStyle {
    std::string css;
    std::string cssNoSkin;    // skin fills left out (outlines and shading stay)
    std::string cssWhiteSkin; // skin filled white, to measure what shows of it
};

GroupStyle groupStyle(const std::string& css);

// Renders and writes the item; index lines of cut pictures are appended to
// `index`. False with `why` set on failure.
bool renderItem(const Recipe& recipe, const Picture& picture, const ItemDocs& docs,
                const GroupStyle& style, const std::string& resDir, std::vector<std::string>& index,
                std::string& why);

} // namespace dressup::art
