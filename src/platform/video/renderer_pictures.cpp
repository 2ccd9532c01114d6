// The renderer's picture cache: pictures asked for from the picture source,
// kept as textures within a budget of bytes.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/video/renderer.h"

namespace dressup {

// Packs the asset's id into the high 32 bits and the drawn width and height into 16 bits each, so
// each size is a picture of its own: the first asset, id 1, at 720 x 1280 gives
// 0x0000000102D00500.
std::uint64_t Renderer::pictureKey(const SpriteAsset& asset, int w, int h) {
    auto [idIt, inserted] = ids_.try_emplace(&asset, std::uint32_t(ids_.size() + 1));
    return (std::uint64_t(idIt->second) << 32) | (std::uint64_t(std::uint16_t(w)) << 16) |
           std::uint16_t(h);
}

const Renderer::Picture* Renderer::install(std::uint64_t key, Decoded d) {
    if (!d.surface) {
        // Not tried again: the picture draws nothing, told once for all its sizes.
        undecodable_.insert(key);
        if (!d.problem.empty() && toldUndecodable_.insert(key >> 32).second)
            logLine("render", d.problem);
        return nullptr;
    }
    SDL_Texture* tex = makeTexture(d.surface);
    SDL_FreeSurface(d.surface);
    // The key is not marked undecodable here, so a later request asks the source again.
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    lru_.push_front(key);
    // Four bytes a pixel of the cropped part: a 100 x 50 crop counts 20000.
    Picture p{tex, d.crop, std::size_t(d.crop.w) * d.crop.h * 4, d.opaque, lru_.begin()};
    cacheBytes_ += p.bytes;
    auto [it, inserted] = pictures_.emplace(key, p);
    // The new key is at the front and trim stops at one entry, so the iterator stays valid.
    trim();
    return &it->second;
}

// The pointer returned holds only until trim drops that picture, which any later install may
// cause.
const Renderer::Picture* Renderer::picture(const SpriteAsset& asset, int w, int h, bool needed,
                                           int rank) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        // Splicing moves the node without invalidating the iterator kept in the picture.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    if (undecodable_.count(key)) return nullptr;
    source_.ask({key, &asset, w, h}, rank, needed, keeper());
    // Looked up again because the keeper may have installed the picture during the request.
    const auto it = pictures_.find(key);
    return it == pictures_.end() ? nullptr : &it->second;
}

void Renderer::prefetch(const SpriteAsset& asset, int w, int h) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (pictures_.count(key) || undecodable_.count(key)) return;
    source_.askAhead({key, &asset, w, h});
}

// Takes over each surface: install frees it after the upload, and a duplicate is freed here.
PictureSource::Take Renderer::keeper() {
    return [this](std::uint64_t key, Decoded d) {
        if (!pictures_.count(key))
            install(key, std::move(d));
        else if (d.surface)
            SDL_FreeSurface(d.surface);
    };
}

void Renderer::finishPending() {
    source_.finish(keeper());
}

void Renderer::trim() {
    // Keep the most recent picture even when it alone is over the budget.
    while (cacheBytes_ > budget_ && lru_.size() > 1) {
        const std::uint64_t key = lru_.back();
        lru_.pop_back();
        auto it = pictures_.find(key);
        cacheBytes_ -= it->second.bytes;
        retire(it->second.texture);
        pictures_.erase(it);
    }
}

} // namespace dressup
