#pragma once
// The wardrobe catalogue: the one table of every category of items.
//
// Rules:
// - 23 categories: 21 costume categories on cos panels 1 to 21 (Overalls, the
//   back hair, has no unlock flags), Background on back panel 2 and Sticker on
//   back panel 3.
// - Item k of a lockable category has flag number first + k - 1 in its store
//   and the item code store base + flag number. Within a category the free
//   items come first. Flags outside every category read the store's
//   `unusedDefault`.
// - The pictures of an item are numbered like its flag (Wedding item 1 is
//   Body401 and dresses body/401); the back hair's pictures are numbered like
//   its items. An item dresses <folder>/<number> and its button shows
//   thumb/<folder>/<number>.
// - Each category's fields are named after it: <name>change (sprites, in
//   Allcosclick and Allbuttonimage), <name>checkimage (lock overlays) and
//   <name>ob (buttons), but for the two names the table spells otherwise.
// - A category with pages shows pageSize() items a page, the last page the
//   rest; its pages are named after pageStem.
// - Every other piece of the game reads the numbers and names from here.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dressup {

// clang-format off
enum class CostumeCategory {
    Head, Dress, Pajamas, Overalls, Sweatpants, Suits, Chinadress, Wedding, Apron, Magicgirl,
    School, Cass, Cheerleader, Labcoat, Mil, Waitress, Tuxedo, Bloomers, Miko, Nurse, Qita,
    Background, Sticker
};
// clang-format on
constexpr int kCategoryCount = 23;

// The stores of unlock flags, each under keys of its own.
enum class FlagStore { None, Head, Body, Back, Sticker };
constexpr int kFlagStoreCount = 5;

// What choosing an item changes: a sprite layer of the character, the
// background picture, or (stickers) a new sticker placed on the picture.
enum class Layer { Head, Hairback, Body, Background, Sticker };

struct CategoryInfo {
    CostumeCategory category;
    std::string_view name;       // "Head", "Dress", ...: object and field names
    bool onBackPanel = false;    // Background and Sticker
    int panel = 0;               // cos panel 1..21, or back panel 2..3
    std::string_view label = {}; // the key of its tab's text
    Layer layer = Layer::Body;
    std::string_view folder = "body"; // of the item pictures
    FlagStore store = FlagStore::None;
    int firstFlag = 0; // first flag number in the store (0: none)
    int items = 0;
    int freeItems = 0;                 // items 1..freeItems are free by default
    int unlockItems = 0;               // when its unlock routine takes more numbers
    std::string_view open = {};        // Allcosclick's dressing and Allbuttonimage's routine
    std::string_view close = {};       // Allcosclick's taking off, when the layer may be bare
    int pages = 1;                     // of the screen's grid; the last may hold fewer items
    std::string_view pageStem = {};    // <stem>inpanel<k>, <stem>inpage<k>, Menu.<stem>inpanelopen
    std::string_view pageLabel = {};   // the scene's own page labels before the number, shown
                                       // only under a language code no language has
    std::string_view lockRoutine = {}; // Lockopen's routine
    std::string_view unlockRoutine = {};      // Adsmanager's routine
    std::string_view outfitSpritesField = {}; // when not <name>change
    std::string_view thumbPicturesField = {}; // when not <name>change

    int lastFlag() const { return firstFlag + items - 1; }
    // The last flag number the unlock routine writes.
    int lastUnlockFlag() const { return firstFlag + std::max(items, unlockItems) - 1; }
    bool lockable() const { return store != FlagStore::None; }
    bool paged() const { return pages > 1; }
    // The number of item slots of a page: every page but the last is full.
    int pageSize() const { return (items + pages - 1) / pages; }
    // The first and last item of page k (1-based).
    int firstOfPage(int page) const { return (page - 1) * pageSize() + 1; }
    int lastOfPage(int page) const { return std::min(items, page * pageSize()); }
    int flagOf(int item) const { return firstFlag + item - 1; }
    std::int32_t itemCodeOf(int item) const;
    // The number in the names of an item's pictures (401 for Wedding item 1).
    int pictureNumberOf(int item) const { return lockable() ? flagOf(item) : item; }
    // "body/401" and "thumb/body/401" for Wedding item 1.
    std::string pictureOf(int item) const;
    std::string thumbOf(int item) const;

    // Field names: Allcosclick's sprites and overlays, Allbuttonimage's
    // buttons and pictures.
    std::string spritesField() const;
    std::string overlaysField() const;
    std::string buttonsField() const;
    std::string thumbsField() const;
};

const std::array<CategoryInfo, kCategoryCount>& categories();
const CategoryInfo& categoryInfo(CostumeCategory c);
const CategoryInfo* categoryByName(std::string_view name);
const CategoryInfo* categoryByCosPanel(int panel);

struct FlagStoreInfo {
    FlagStore store;
    std::string_view stem; // key stem: "Head", "Body", "Back", "Sticker"
    int first = 1;         // flag numbers first..size (keys stem + number)
    int size = 0;
    std::int32_t codeBase = 0; // 0, 1000, 2000, 3000
    int unusedDefault = 0;     // of the flags that belong to no category
};
const FlagStoreInfo& flagStoreInfo(FlagStore store);
const std::array<FlagStoreInfo, kFlagStoreCount>& flagStores();
// Each store owns the block of a thousand item codes above its base.
constexpr std::int32_t kCodeBlock = 1000;

// Whether flag n lies in the store's range.
bool flagInRange(FlagStore store, int n);
// The default of flag n of a store (1 free, 0 locked); 0 outside its range.
std::int32_t flagDefault(FlagStore store, int n);

// The category and item number an item code names, if it names one of the
// categories' items.
struct ItemRef {
    const CategoryInfo* category;
    int item;
};
std::optional<ItemRef> itemOfCode(std::int32_t code);
// The category and item number a flag of a store belongs to, if any.
std::optional<ItemRef> itemOfFlag(FlagStore store, int n);
// The flag an unlock code opens: flag code - base of the store whose block
// holds the code, when it lies among the flags a category's unlock routine
// writes (which may run past its items).
struct FlagRef {
    const CategoryInfo* category;
    int flag;
};
std::optional<FlagRef> unlockFlagOfCode(std::int32_t code);

} // namespace dressup
