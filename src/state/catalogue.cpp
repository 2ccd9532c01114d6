/*
 * Holds the wardrobe's fixed tables and answers lookups between categories, items, unlock flags
 * and item codes. A category owns a run of flags in one store, and a store adds its code base to a
 * flag to make a code, so the lookups go from item to flag to code and back by plain arithmetic.
 * Both tables are constant, so the pointers and references handed out stay valid for the whole
 * program and belong to no caller.
 */
#include "state/catalogue.h"

namespace dressup {

namespace {
using C = CostumeCategory;
using S = FlagStore;

// clang-format off
constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    {.category = C::Head, .name = "Head", .panel = 1, .label = "tab.face",
     .layer = Layer::Head, .folder = "head", .store = S::Head, .firstFlag = 1, .items = 160, .freeItems = 40,
     .open = "Headopen",
     .pages = 4, .pageStem = "Head", .pageLabel = "얼굴", .lockRoutine = "Hedlockopen", .unlockRoutine = "Headopen", .outfitSpritesField = "headchange"},
    {.category = C::Dress, .name = "Dress", .panel = 2, .label = "tab.dress",
     .store = S::Body, .firstFlag = 1, .items = 160, .freeItems = 80,
     .open = "Dressopen",
     .pages = 4, .pageStem = "Dress", .pageLabel = "원피스", .lockRoutine = "Dresslockopen", .unlockRoutine = "Dressopen"},
    {.category = C::Pajamas, .name = "Pajamas", .panel = 3, .label = "tab.pajamas",
     .store = S::Body, .firstFlag = 161, .items = 80, .freeItems = 40,
     .open = "Pajamasopen",
     .pages = 2, .pageStem = "Pajama", .pageLabel = "잠옷", .lockRoutine = "Pajamalockopen", .unlockRoutine = "Pajamaopen"},
    {.category = C::Overalls, .name = "Overalls", .panel = 4, .label = "tab.back-hair",
     .layer = Layer::Hairback, .folder = "hairback", .items = 40, .freeItems = 40,
     .open = "Overallsopen", .close = "Overallclose"},
    {.category = C::Sweatpants, .name = "Sweatpants", .panel = 5, .label = "tab.sweatsuit",
     .store = S::Body, .firstFlag = 241, .items = 40, .freeItems = 20,
     .open = "Sweatpantsopen", .lockRoutine = "Yundonglockopen", .unlockRoutine = "Yundongopen"},
    {.category = C::Suits, .name = "Suits", .panel = 6, .label = "tab.all-in-one-suit",
     .store = S::Body, .firstFlag = 281, .items = 80, .freeItems = 40,
     .open = "Suitsopen",
     .pages = 4, .pageStem = "Suits", .pageLabel = "수트", .lockRoutine = "Suitlockopen", .unlockRoutine = "Suitopen"},
    {.category = C::Chinadress, .name = "Chinadress", .panel = 7, .label = "tab.china-dress",
     .store = S::Body, .firstFlag = 361, .items = 40, .freeItems = 20,
     .open = "Chinadressopen", .lockRoutine = "Chinadresslockopen", .unlockRoutine = "Chinadressopen"},
    {.category = C::Wedding, .name = "Wedding", .panel = 8, .label = "tab.wedding-dress",
     .store = S::Body, .firstFlag = 401, .items = 26, .freeItems = 13,
     .open = "Weddingopen", .lockRoutine = "Weddinglockopen", .unlockRoutine = "Weddingopen"},
    {.category = C::Apron, .name = "Apron", .panel = 9, .label = "tab.apron",
     .store = S::Body, .firstFlag = 427, .items = 27, .freeItems = 13,
     .open = "Apronopen", .lockRoutine = "Apronlockopen", .unlockRoutine = "Apronopen"},
    {.category = C::Magicgirl, .name = "Magicgirl", .panel = 10, .label = "tab.magic-girl",
     .store = S::Body, .firstFlag = 454, .items = 67, .freeItems = 40,
     .open = "Magicgirlopen",
     .pages = 4, .pageStem = "Magicgirl", .pageLabel = "마법소녀", .lockRoutine = "Magicgirllockopen", .unlockRoutine = "Magicgirlopen", .thumbPicturesField = "magicgrilchange"},
    {.category = C::School, .name = "School", .panel = 11, .label = "tab.school-uniform",
     .store = S::Body, .firstFlag = 521, .items = 38, .freeItems = 19,
     .open = "Schoolopen", .lockRoutine = "Schoollockopen", .unlockRoutine = "Schoolopen"},
    {.category = C::Cass, .name = "Cass", .panel = 12, .label = "tab.nuns-dress",
     .store = S::Body, .firstFlag = 559, .items = 3, .freeItems = 0,
     .open = "Cassopen", .lockRoutine = "Casslockopen", .unlockRoutine = "Cassopen"},
    {.category = C::Cheerleader, .name = "Cheerleader", .panel = 13, .label = "tab.cheerleader",
     .store = S::Body, .firstFlag = 562, .items = 15, .freeItems = 7,
     .open = "Cheerleaderopen", .lockRoutine = "Cheeriderlockopen", .unlockRoutine = "Cheerideropen"},
    {.category = C::Labcoat, .name = "Labcoat", .panel = 14, .label = "tab.lab-coat",
     .store = S::Body, .firstFlag = 577, .items = 23, .freeItems = 11,
     .open = "Labcoatopen", .lockRoutine = "Lapcoatlockopen", .unlockRoutine = "Labcoatopen"},
    {.category = C::Mil, .name = "Mil", .panel = 15, .label = "tab.uniform",
     .store = S::Body, .firstFlag = 600, .items = 40, .freeItems = 20,
     .open = "Milopen", .lockRoutine = "Millockopen", .unlockRoutine = "Milopen"},
    {.category = C::Waitress, .name = "Waitress", .panel = 16, .label = "tab.waitress",
     .store = S::Body, .firstFlag = 640, .items = 13, .freeItems = 6,
     .open = "Waitressopen", .lockRoutine = "Waitlockopen", .unlockRoutine = "Waitopen"},
    {.category = C::Tuxedo, .name = "Tuxedo", .panel = 17, .label = "tab.suit",
     .store = S::Body, .firstFlag = 653, .items = 33, .freeItems = 17,
     .open = "Tuxedoopen", .lockRoutine = "Tuxidolockopen", .unlockRoutine = "Tuxidoopen"},
    {.category = C::Bloomers, .name = "Bloomers", .panel = 18, .label = "tab.bloomer",
     .store = S::Body, .firstFlag = 686, .items = 35, .freeItems = 17,
     .open = "Bloomersopen", .lockRoutine = "Bloomerlockopen", .unlockRoutine = "Bloomeropen"},
    {.category = C::Miko, .name = "Miko", .panel = 19, .label = "tab.miko",
     .store = S::Body, .firstFlag = 721, .items = 17, .freeItems = 8,
     .open = "Mikoopen", .lockRoutine = "Mikolockopen", .unlockRoutine = "Mikoopen"},
    {.category = C::Nurse, .name = "Nurse", .panel = 20, .label = "tab.nurse",
     .store = S::Body, .firstFlag = 738, .items = 26, .freeItems = 13,
     .open = "Nurseopen", .lockRoutine = "Nurselockopen", .unlockRoutine = "Nurseopen"},
    {.category = C::Qita, .name = "Qita", .panel = 21, .label = "tab.others",
     .store = S::Body, .firstFlag = 764, .items = 13, .freeItems = 0,
     .open = "Qitaopen", .lockRoutine = "Qitalockopen", .unlockRoutine = "Qitaopen"},
    {.category = C::Background, .name = "Background", .onBackPanel = true, .panel = 2, .label = "tab.background",
     .layer = Layer::Background, .folder = "back", .store = S::Back, .firstFlag = 1, .items = 103, .freeItems = 40,
     .unlockItems = 120, .open = "Backgroundopen",
     .pages = 3, .pageStem = "Back", .pageLabel = "배경", .lockRoutine = "Backlockopen", .unlockRoutine = "Backopen"},
    {.category = C::Sticker, .name = "Sticker", .onBackPanel = true, .panel = 3, .label = "tab.sticker",
     .layer = Layer::Sticker, .folder = "sticker", .store = S::Sticker, .firstFlag = 1, .items = 90, .freeItems = 40,
     .open = "Stickeropen",
     .pages = 3, .pageStem = "Sticker", .pageLabel = "스티커", .lockRoutine = "Stickerlockopen", .unlockRoutine = "Stickeropen"},
}};
// clang-format on

constexpr bool inEnumOrder() {
    // categoryInfo uses the enum value as an index, so row i has to describe category i. A row
    // moved or inserted out of order stops the build here instead of giving a category its
    // neighbour's data.
    for (std::size_t i = 0; i < kCategories.size(); ++i)
        if (kCategories[i].category != C(i)) return false;
    return true;
}
static_assert(inEnumOrder());

// flagStoreInfo indexes this table by enum value, so the rows follow FlagStore's order. Size is
// the highest flag number a store accepts and may exceed what its categories use: Back takes flags
// up to 160 while Background has 103 items. Changing a codeBase changes the code of every item in
// that store.
constexpr std::array<FlagStoreInfo, kFlagStoreCount> kStores{{
    {.store = S::None, .stem = ""},
    {.store = S::Head, .stem = "Head", .size = 160, .codeBase = 0},
    // Body777 to Body800 belong to no category and read as free.
    {.store = S::Body, .stem = "Body", .size = 800, .codeBase = 1000, .unusedDefault = 1},
    {.store = S::Back, .stem = "Back", .size = 160, .codeBase = 2000},
    {.store = S::Sticker, .stem = "Sticker", .size = 160, .codeBase = 3000},
}};

// A name given in the table wins; an empty one falls back to the category's name plus the suffix.
// Head's sprites field is thus "headchange" as given, while Dress, which gives none, gets
// "Dresschange".
std::string named(std::string_view given, std::string_view name, std::string_view suffix) {
    return given.empty() ? std::string(name) + std::string(suffix) : std::string(given);
}

} // namespace

// Sweatpants item 1 has Body flag 241, so its code is 1000 + 241 = 1241. The code means something
// only for a lockable category, which itemOfCode tests before calling this.
std::int32_t CategoryInfo::itemCodeOf(int item) const {
    return flagStoreInfo(store).codeBase + flagOf(item);
}

std::string CategoryInfo::pictureOf(int item) const {
    return std::string(folder) + "/" + std::to_string(pictureNumberOf(item));
}

// Thumbnails mirror the full pictures' folders and numbers under "thumb/", so a picture that moves
// needs its thumbnail moved alike.
std::string CategoryInfo::thumbOf(int item) const {
    return "thumb/" + pictureOf(item);
}

std::string CategoryInfo::spritesField() const {
    return named(outfitSpritesField, name, "change");
}
// The empty first argument means that no category can override this name: Head gives
// "Headcheckimage".
std::string CategoryInfo::overlaysField() const {
    return named({}, name, "checkimage");
}
std::string CategoryInfo::buttonsField() const {
    return named({}, name, "ob");
}
// Shares the "change" suffix with spritesField, so both give the same name unless the table
// overrides one. Magicgirl has "magicgrilchange" here but "Magicgirlchange" there; Head has
// "Headchange" here but "headchange" there.
std::string CategoryInfo::thumbsField() const {
    return named(thumbPicturesField, name, "change");
}

const std::array<CategoryInfo, kCategoryCount>& categories() {
    return kCategories;
}

// The value goes straight in as an index, so it must be one of the enum's real categories.
const CategoryInfo& categoryInfo(CostumeCategory c) {
    return kCategories[std::size_t(c)];
}

// Compares the exact, case-sensitive name, not the label key; null when no row has it.
const CategoryInfo* categoryByName(std::string_view name) {
    // The loop variable must stay a reference: the address returned is that of the table's row,
    // not of a copy that ends with the loop.
    for (const CategoryInfo& c : kCategories)
        if (c.name == name) return &c;
    return nullptr;
}

// Panel numbers repeat between the two panels: 2 is both Dress and Background, hence the
// onBackPanel test. The tab labels in textopen.cpp count up from 1 until this returns null, so a
// gap in the numbers would cut off the tabs after it.
const CategoryInfo* categoryByCosPanel(int panel) {
    for (const CategoryInfo& c : kCategories)
        if (!c.onBackPanel && c.panel == panel) return &c;
    return nullptr;
}

const FlagStoreInfo& flagStoreInfo(FlagStore store) {
    return kStores[std::size_t(store)];
}

// Both ends count: Body accepts flag 800 and refuses 801. None has no valid flag at all.
bool flagInRange(FlagStore store, int n) {
    const FlagStoreInfo& info = flagStoreInfo(store);
    return store != S::None && n >= info.first && n <= info.size;
}

const std::array<FlagStoreInfo, kFlagStoreCount>& flagStores() {
    return kStores;
}

std::int32_t flagDefault(FlagStore store, int n) {
    // This comes first so that a number outside the store reads 0 and does not get the
    // unusedDefault of the last line.
    if (!flagInRange(store, n)) return 0;
    // Free items are the first ones of a category. Wedding starts at flag 401 with 13 free, so
    // flag 413 (item 13) gives 1 and flag 414 (item 14) gives 0; Cass, with 0 free, gives 0
    // throughout.
    if (const auto item = itemOfFlag(store, n))
        return item->item <= item->category->freeItems ? 1 : 0;
    // Reached by flags inside the store that no item owns, such as Body 780, which gives 1.
    return flagStoreInfo(store).unusedDefault;
}

// Turns a store's flag into a category and an item counted from 1: Body 170 falls in Pajamas,
// which starts at 161, so it is item 10.
std::optional<ItemRef> itemOfFlag(FlagStore store, int n) {
    // The first matching row wins. The Body categories follow each other without a gap, so one
    // more item in Pajamas would also claim flag 241, the first of Sweatpants, unless the later
    // rows were shifted, which would change their flags and codes.
    for (const CategoryInfo& c : kCategories)
        if (c.lockable() && c.store == store && n >= c.firstFlag && n <= c.lastFlag())
            return ItemRef{&c, n - c.firstFlag + 1};
    return std::nullopt;
}

std::optional<ItemRef> itemOfCode(std::int32_t code) {
    for (const CategoryInfo& c : kCategories) {
        // Overalls names no flag store, so its items have no code to match.
        if (!c.lockable()) continue;
        const std::int32_t first = c.itemCodeOf(1);
        // Code 1245 lies in Sweatpants' run, 1241 to 1280, and gives item 5.
        if (code >= first && code < first + c.items) return ItemRef{&c, int(code - first) + 1};
    }
    return std::nullopt;
}

// Accepts more than itemOfCode does: Background unlocks 120 flags but has 103 items, so code 2110
// gives flag 110 here and no item there. Use it where the flag matters, not a picture.
std::optional<FlagRef> unlockFlagOfCode(std::int32_t code) {
    for (const FlagStoreInfo& store : kStores) {
        // None holds no flags and is passed over; a negative code falls below every base and ends
        // as nullopt.
        if (store.store == S::None || code < store.codeBase || code >= store.codeBase + kCodeBlock)
            continue;
        const int n = int(code - store.codeBase);
        for (const CategoryInfo& c : kCategories)
            if (c.store == store.store && n >= c.firstFlag && n <= c.lastUnlockFlag())
                return FlagRef{&c, n};
        // The store whose block holds the code settles the answer, so a number no category
        // unlocks, such as 0 in Head's block, ends the search here.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace dressup
