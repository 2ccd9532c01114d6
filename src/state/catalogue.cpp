#include "state/catalogue.h"

namespace dressup {

namespace {
using C = CostumeCategory;
using S = FlagStore;

// clang-format off
constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    {C::Head,        "Head",        false, 1,  "얼굴",          "Face",            S::Head, 1,   160, 40, "Hedlockopen",        "Headopen",       "Headopen",        "Headopen",        "Head"},
    {C::Dress,       "Dress",       false, 2,  "드레스",        "Dress",           S::Body, 1,   160, 80, "Dresslockopen",      "Dressopen",      "Dressopen",       "Dressopen",       "Dress"},
    {C::Pajamas,     "Pajamas",     false, 3,  "잠옷",          "Pajamas",         S::Body, 161, 80,  40, "Pajamalockopen",     "Pajamaopen",     "Pajamasopen",     "Pajamasopen",     "Pajamas"},
    {C::Overalls,    "Overalls",    false, 4,  "뒷머리",        "back hair",       S::None, 0,   0,   0,  "",                   "",               "Overallsopen",    "Overallsopen",    "Overalls"},
    {C::Sweatpants,  "Sweatpants",  false, 5,  "운동복",        "sweatsuit",       S::Body, 241, 40,  20, "Yundonglockopen",    "Yundongopen",    "Sweatpantsopen",  "Sweatpantsopen",  "Sweatpants"},
    {C::Suits,       "Suits",       false, 6,  "일체형\n슈트",  "All in one suit", S::Body, 281, 80,  40, "Suitlockopen",       "Suitopen",       "Suitsopen",       "Suitsopen",       "Suits"},
    {C::Chinadress,  "Chinadress",  false, 7,  "차이나 드레스", "China dress",     S::Body, 361, 40,  20, "Chinadresslockopen", "Chinadressopen", "Chinadressopen",  "Chinadressopen",  "Chinadress"},
    {C::Wedding,     "Wedding",     false, 8,  "웨딩\n드레스",  "Wedding dress",   S::Body, 401, 26,  13, "Weddinglockopen",    "Weddingopen",    "Weddingopen",     "Weddingopen",     "Wedding"},
    {C::Apron,       "Apron",       false, 9,  "앞치마",        "Apron",           S::Body, 427, 27,  13, "Apronlockopen",      "Apronopen",      "Apronopen",       "Apronopen",       "Apron"},
    {C::Magicgirl,   "Magicgirl",   false, 10, "마법\n소녀",    "Magic girl",      S::Body, 454, 67,  40, "Magicgirllockopen",  "Magicgirlopen",  "Magicgirlopen",   "Magicgirlopen",   "Magicgirl"},
    {C::School,      "School",      false, 11, "교복",          "School uniform",  S::Body, 521, 38,  19, "Schoollockopen",     "Schoolopen",     "Schoolopen",      "Schoolopen",      "School"},
    {C::Cass,        "Cass",        false, 12, "수녀복",        "Nun's dress",     S::Body, 559, 3,   0,  "Casslockopen",       "Cassopen",       "Cassopen",        "Cassopen",        "Cass"},
    {C::Cheerleader, "Cheerleader", false, 13, "치어\n리더",    "Cheerleader",     S::Body, 562, 15,  7,  "Cheeriderlockopen",  "Cheerideropen",  "Cheerleaderopen", "Cheerleaderopen", "Cheerleader"},
    {C::Labcoat,     "Labcoat",     false, 14, "연구복",        "Lap coat",        S::Body, 577, 23,  11, "Lapcoatlockopen",    "Labcoatopen",    "Labcoatopen",     "Labcoatopen",     "Labcoat"},
    {C::Mil,         "Mil",         false, 15, "제복",          "Uniform",         S::Body, 600, 40,  20, "Millockopen",        "Milopen",        "Milopen",         "Milopen",         "Mil"},
    {C::Waitress,    "Waitress",    false, 16, "종업원",        "Waitress",        S::Body, 640, 13,  6,  "Waitlockopen",       "Waitopen",       "Waitressopen",    "Waitressopen",    "Waitress"},
    {C::Tuxedo,      "Tuxedo",      false, 17, "정장",          "Suit",            S::Body, 653, 33,  17, "Tuxidolockopen",     "Tuxidoopen",     "Tuxedoopen",      "Tuxedoopen",      "Tuxedo"},
    {C::Bloomers,    "Bloomers",    false, 18, "블루머",        "Bloomer",         S::Body, 686, 35,  17, "Bloomerlockopen",    "Bloomeropen",    "Bloomersopen",    "Bloomersopen",    "Bloomers"},
    {C::Miko,        "Miko",        false, 19, "무녀",          "Miko",            S::Body, 721, 17,  8,  "Mikolockopen",       "Mikoopen",       "Mikoopen",        "Mikoopen",        "Miko"},
    {C::Nurse,       "Nurse",       false, 20, "간호사",        "Nurse",           S::Body, 738, 26,  13, "Nurselockopen",      "Nurseopen",      "Nurseopen",       "Nurseopen",       "Nurse"},
    {C::Qita,        "Qita",        false, 21, "기타",          "...",             S::Body, 764, 13,  0,  "Qitalockopen",       "Qitaopen",       "Qitaopen",        "Qitaopen",        "Qita"},
    {C::Background,  "Background",  true,  2,  "배경",          "Background",      S::Back, 1,   103, 40, "Backlockopen",       "Backopen",       "Backgroundopen",  "Backgroundopen",  "Background"},
    {C::Sticker,     "Sticker",     true,  3,  "스티커",        "Sticker",         S::Sticker, 1, 90, 40, "Stickerlockopen",    "Stickeropen",    "Stickeropen",     "Stickeropen",     "Sticker"},
}};

constexpr std::array<FlagStoreInfo, 5> kStores{{
    {S::None,    "",        0,   0},
    {S::Head,    "Head",    160, 0},
    {S::Body,    "Body",    800, 1000},
    {S::Back,    "Back",    160, 2000},
    {S::Sticker, "Sticker", 160, 3000},
}};

// The body flags that are free by default, as runs of flag numbers.
constexpr std::array<std::pair<int, int>, 18> kFreeBodyRuns{{
    {1, 80}, {161, 200}, {241, 260}, {281, 320}, {361, 380}, {401, 413}, {427, 439},
    {454, 493}, {521, 539}, {562, 568}, {577, 587}, {600, 619}, {640, 645}, {653, 669},
    {686, 702}, {721, 728}, {738, 750}, {777, 800},
}};
// clang-format on
} // namespace

std::int32_t CategoryInfo::itemCodeOf(int item) const {
    return flagStoreInfo(store).codeBase + flagOf(item);
}

const std::array<CategoryInfo, kCategoryCount>& categories() { return kCategories; }

const CategoryInfo& categoryInfo(CostumeCategory c) { return kCategories[std::size_t(c)]; }

const CategoryInfo* categoryByName(std::string_view name) {
    for (const CategoryInfo& c : kCategories)
        if (c.name == name) return &c;
    return nullptr;
}

const CategoryInfo* categoryByCosPanel(int panel) {
    for (const CategoryInfo& c : kCategories)
        if (!c.onBackPanel && c.panel == panel) return &c;
    return nullptr;
}

const FlagStoreInfo& flagStoreInfo(FlagStore store) { return kStores[std::size_t(store)]; }

std::int32_t flagDefault(FlagStore store, int n) {
    if (n < 1 || n > flagStoreInfo(store).size) return 0;
    switch (store) {
    case S::Head:
    case S::Back:
    case S::Sticker:
        return n <= 40 ? 1 : 0;
    case S::Body:
        for (const auto& [lo, hi] : kFreeBodyRuns)
            if (n >= lo && n <= hi) return 1;
        return 0;
    case S::None:
        break;
    }
    return 0;
}

std::optional<ItemRef> itemOfCode(std::int32_t code) {
    for (const CategoryInfo& c : kCategories) {
        if (!c.lockable()) continue;
        const std::int32_t first = c.itemCodeOf(1);
        if (code >= first && code < first + c.items) return ItemRef{&c, int(code - first) + 1};
    }
    return std::nullopt;
}

} // namespace dressup
