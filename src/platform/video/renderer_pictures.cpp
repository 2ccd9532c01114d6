// The renderer's picture cache: pictures decoded at their drawn size, on the
// decoding threads or at once, kept as textures within a budget of bytes.
#include <algorithm>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/video/renderer.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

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
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    lru_.push_front(key);
    Picture p{tex, d.crop, std::size_t(d.crop.w) * d.crop.h * 4, d.opaque, lru_.begin()};
    cacheBytes_ += p.bytes;
    auto [it, inserted] = pictures_.emplace(key, p);
    trim();
    return &it->second;
}

const Renderer::Picture* Renderer::picture(const SpriteAsset& asset, int w, int h, bool wait) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    if (undecodable_.count(key)) return nullptr;
    if (wait || workers_.empty()) {
        if (pending_.count(key)) waitFor(key, asset, w, h);
        if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
        return install(key, decodePicture(asset, w, h));
    }
    if (pending_.insert(key).second) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({key, asset, w, h});
        wake_.notify_one();
    }
    return nullptr;
}

void Renderer::prefetch(const SpriteAsset& asset, int w, int h) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (workers_.empty() || pictures_.count(key) || undecodable_.count(key) ||
        !pending_.insert(key).second)
        return;
    std::lock_guard lock(mutex_);
    jobs_.push_back({key, asset, w, h});
    wake_.notify_one();
}

#ifdef __EMSCRIPTEN__
void Renderer::askAhead(const World& world, const std::vector<ObjectRef>& order,
                        std::size_t first) {
    for (std::size_t i = first; i < order.size(); ++i) {
        const Object* o = world.get(order[i]);
        for (const Component* c : o->components()) {
            const Sprite* sprite = nullptr;
            if (const auto* img = dynamic_cast<const Image*>(c); img && o->ui)
                sprite = &img->sprite;
            else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c); sr && !o->ui)
                sprite = &sr->sprite;
            if (!sprite || sprite->empty() || !c->enabled()) continue;
            // Asked once: the page keeps what it fetched, and fetches it once.
            if (const SpriteAsset* asset = sprite->asset(); askedAhead_.insert(asset).second)
                requestFile(asset->path);
        }
    }
}
#endif

void Renderer::waitFor(std::uint64_t key, const SpriteAsset& asset, int w, int h) {
    std::unique_lock lock(mutex_);
    const auto queued =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.key == key; });
    if (queued != jobs_.end()) {
        jobs_.erase(queued);
        lock.unlock();
        pending_.erase(key);
        install(key, decodePicture(asset, w, h));
        return;
    }
    const auto ready = [&] {
        return std::any_of(done_.begin(), done_.end(),
                           [&](const auto& d) { return d.first == key; });
    };
    finished_.wait(lock, ready);
    lock.unlock();
    collectDecoded();
}

void Renderer::collectDecoded() {
    std::vector<std::pair<std::uint64_t, Decoded>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    for (auto& [key, d] : done) {
        pending_.erase(key);
        if (!pictures_.count(key))
            install(key, d);
        else if (d.surface)
            SDL_FreeSurface(d.surface);
    }
}

void Renderer::finishPending() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    lock.unlock();
    collectDecoded();
}

void Renderer::decodeLoop(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
        }
        Decoded d = decodePicture(job.asset, job.w, job.h);
        std::lock_guard lock(mutex_);
        done_.emplace_back(job.key, d);
        --busy_;
        finished_.notify_all();
    }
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
