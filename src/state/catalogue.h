#pragma once
// The wardrobe catalogue: the one table of every category of items.
//
// Rules:
// - 23 categories: 21 costume categories on cos panels 1 to 21 (Overalls, the
//   back hair, has no unlock flags), Background on back panel 2 and Sticker on
//   back panel 3.
// - Item k of a lockable category has flag number first + k - 1 in its store
//   and the item code store base + flag number. Within a category the free
//   items come first.
// - Every other piece of the game reads the numbers from here.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dressup {

enum class CostumeCategory {
    Head, Dress, Pajamas, Overalls, Sweatpants, Suits, Chinadress, Wedding, Apron, Magicgirl,
    School, Cass, Cheerleader, Labcoat, Mil, Waitress, Tuxedo, Bloomers, Miko, Nurse, Qita,
    Background, Sticker
};
constexpr int kCategoryCount = 23;

enum class FlagStore { None, Head, Body, Back, Sticker };

struct CategoryInfo {
    CostumeCategory category;
    std::string_view name;         // "Head", "Dress", ... as in object names
    bool onBackPanel;              // Background and Sticker
    int panel;                     // cos panel 1..21, or back panel 2..3
    std::string_view koreanLabel;  // tab labels; '\n' breaks the line
    std::string_view englishLabel;
    FlagStore store;
    int firstFlag;                 // first flag number in the store (0: none)
    int items;                     // item count (Overalls: set by the scene)
    int freeItems;                 // items 1..freeItems are free by default
    std::string_view lockRoutine;  // Lockopen routine
    std::string_view unlockRoutine; // Adsmanager routine
    std::string_view thumbRoutine; // Allbuttonimage routine
    std::string_view dressRoutine; // Allcosclick routine
    std::string_view stem;         // field stem in Allcosclick / Allbuttonimage

    int lastFlag() const { return firstFlag + items - 1; }
    bool lockable() const { return store != FlagStore::None; }
    int flagOf(int item) const { return firstFlag + item - 1; }
    std::int32_t itemCodeOf(int item) const;
};

const std::array<CategoryInfo, kCategoryCount>& categories();
const CategoryInfo& categoryInfo(CostumeCategory c);
const CategoryInfo* categoryByName(std::string_view name);
const CategoryInfo* categoryByCosPanel(int panel);

struct FlagStoreInfo {
    FlagStore store;
    std::string_view stem; // key stem: "Head", "Body", "Back", "Sticker"
    int size;              // flag numbers 1..size
    std::int32_t codeBase; // 0, 1000, 2000, 3000
};
const FlagStoreInfo& flagStoreInfo(FlagStore store);

// The default of flag n of a store (1 free, 0 locked); 0 outside its range.
std::int32_t flagDefault(FlagStore store, int n);

// The category and item number an item code names, if it names one of the
// categories' items.
struct ItemRef {
    const CategoryInfo* category;
    int item;
};
std::optional<ItemRef> itemOfCode(std::int32_t code);

} // namespace dressup
