// The renderer's picture cache: pictures decoded at their drawn size, on the
// decoding threads, at once, or over frames as they arrive, kept as textures
// within a budget of bytes.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/video/renderer.h"

namespace dressup {

// Finds, decodes and keeps the pictures that drawing asks for. A request becomes a key, looked up
// in the cache; on a miss the picture is decoded at once, queued for the workers, or queued until
// its file arrives, and install() turns the result into a texture. pending_ holds the keys queued,
// decoding or finished but not yet collected, so that none is queued twice. The mutex guards what
// the workers share: jobs_, done_ and busy_. A key is the asset's id (by address, from 1), width
// and height: the first asset at 200 x 100 gives 0x100C80064.
std::uint64_t Renderer::pictureKey(const SpriteAsset& asset, int w, int h) {
    auto [idIt, inserted] = ids_.try_emplace(&asset, std::uint32_t(ids_.size() + 1));
    return (std::uint64_t(idIt->second) << 32) | (std::uint64_t(std::uint16_t(w)) << 16) |
           std::uint16_t(h);
}

// Takes over the surface and frees it once the texture is made. The key must not be cached yet, or
// its older texture and lru_ entry would be left behind.
const Renderer::Picture* Renderer::install(std::uint64_t key, Decoded d) {
    if (!d.surface) {
        // Not tried again: the picture draws nothing, told once for all its sizes.
        undecodable_.insert(key);
        // The upper half of the key is the asset's id, the same for all its sizes.
        if (!d.problem.empty() && toldUndecodable_.insert(key >> 32).second)
            logLine("render", d.problem);
        return nullptr;
    }
    SDL_Texture* tex = makeTexture(d.surface);
    SDL_FreeSurface(d.surface);
    // Not marked undecodable, so a later request tries again.
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    lru_.push_front(key);
    // Bytes count the cut area at four per pixel: 300 x 200 takes 240,000. lru_.begin() is the key
    // just pushed, and that iterator stays good when splice moves the entry.
    Picture p{tex, d.crop, std::size_t(d.crop.w) * d.crop.h * 4, d.opaque, lru_.begin()};
    cacheBytes_ += p.bytes;
    auto [it, inserted] = pictures_.emplace(key, p);
    // The new picture is at the front of lru_, and trim() leaves at least one entry, so the
    // pointer returned is still good.
    trim();
    return &it->second;
}

const Renderer::Picture* Renderer::picture(const SpriteAsset& asset, int w, int h, bool wait,
                                           int rank) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    if (undecodable_.count(key)) return nullptr;
    if (arrived_) return arriving(key, asset, w, h, decodeNow_, rank);
    if (wait || workers_.empty()) {
        if (pending_.count(key)) waitFor(key, asset, w, h);
        if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
        // Also reached after waitFor() when installing other finished pictures has pushed this one
        // out of the budget again.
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
    if ((workers_.empty() && !arrived_) || pictures_.count(key) || undecodable_.count(key)) return;
    if (arrived_) {
        if (pending_.insert(key).second) {
            jobs_.push_back(
                {.key = key, .asset = asset, .w = w, .h = h, .soon = true, .asked = true});
            // Asked for right here, outside the limit of kAsksPerFrame; hence asked is already set
            // in the job.
            arrived_(asset.path);
        } else {
            for (Job& j : jobs_)
                if (j.key == key) j.soon = true;
        }
        return;
    }
    if (!pending_.insert(key).second) return;
    std::lock_guard lock(mutex_);
    jobs_.push_back({key, asset, w, h});
    wake_.notify_one();
}

const Renderer::Picture* Renderer::arriving(std::uint64_t key, const SpriteAsset& asset, int w,
                                            int h, bool now, int rank) {
    // The rank fills the upper half and the count so far the lower: the fifth picture listed, at
    // rank 1, gets (1 << 32) | 4. A picture shown twice keeps its first value.
    wanted_.try_emplace(key, (std::uint64_t(rank) << 32) | wanted_.size());
    const bool queued = !pending_.insert(key).second;
    if (!now) {
        if (!queued) jobs_.push_back({.key = key, .asset = asset, .w = w, .h = h});
        return nullptr;
    }
    if (arrived_(asset.path)) {
        // The job goes too, or decodeArrived() would decode and install the same key again.
        if (queued) std::erase_if(jobs_, [&](const Job& j) { return j.key == key; });
        pending_.erase(key);
        return install(key, decodePicture(asset, w, h));
    }
    if (!queued) jobs_.push_back({.key = key, .asset = asset, .w = w, .h = h, .asked = true});
    return nullptr;
}

namespace {
// Asking the page for a file starts a fetch, a fraction of a millisecond of the
// frame: a panel's forty thumbnails asked for at once made its first frame long.
constexpr int kAsksPerFrame = 8;
} // namespace

void Renderer::decodeArrived(std::chrono::steady_clock::time_point until) {
    if (jobs_.empty()) return;
    // Asked for ahead first (a pressed item), then what this frame shows by
    // rank and drawing order, then what no frame shows any more.
    const auto nearness = [&](const Job& j) {
        if (j.soon) return std::uint64_t(0);
        const auto it = wanted_.find(j.key);
        // One is added so that the first picture at rank 0 still comes after those wanted soon.
        return it == wanted_.end() ? ~std::uint64_t(0) : it->second + 1;
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    order.reserve(jobs_.size());
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        order.emplace_back(nearness(jobs_[i]), i);
    // Equal nearness falls back to the index, so the older job goes first.
    std::sort(order.begin(), order.end());
    std::unordered_set<std::uint64_t> done;
    int asks = 0;
    bool spent = false; // the frame's share is gone: only asking goes on
    for (const auto& [nearness, i] : order) {
        Job& j = jobs_[i];
        const bool ask = !j.asked;
        // The two limits are separate: of ten jobs not yet asked for, eight are asked for and two
        // wait for the next call, while jobs asked for earlier are held back only by time.
        if (ask ? asks == kAsksPerFrame : spent) continue;
        if (ask) ++asks, j.asked = true;
        if (!arrived_(j.asset.path)) continue;
        // One at least, so that pictures keep coming on frames that are long anyway.
        if (!done.empty() && std::chrono::steady_clock::now() >= until) {
            spent = true;
            continue;
        }
        pending_.erase(j.key);
        install(j.key, decodePicture(j.asset, j.w, j.h));
        done.insert(j.key);
    }
    // Removed only after the loop, since order holds indices into jobs_.
    std::erase_if(jobs_, [&](const Job& j) { return done.count(j.key) != 0; });
}

// The key must be pending: a job still queued is taken back and decoded here, otherwise a worker
// has it or has already put it in done_. For any other key the wait would not end.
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
    // collectDecoded() locks the same mutex, which cannot be locked twice by one thread.
    lock.unlock();
    collectDecoded();
}

void Renderer::collectDecoded() {
    std::vector<std::pair<std::uint64_t, Decoded>> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that workers can go on delivering while the textures are made.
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
    // Files that have not arrived are not waited for; their jobs stay queued.
    if (arrived_) return decodeArrived(std::chrono::steady_clock::time_point::max());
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
            // The wait does not take the stop token, so whoever requests a stop must also notify
            // wake_.
            wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock as the pop, so finishPending() cannot see an empty queue
            // while this job is in no count.
            ++busy_;
        }
        // Decoded without the lock, and only to a surface; the texture is made later by
        // collectDecoded().
        Decoded d = decodePicture(job.asset, job.w, job.h);
        std::lock_guard lock(mutex_);
        done_.emplace_back(job.key, d);
        --busy_;
        finished_.notify_all();
    }
}

// Drops pictures from the back of lru_ until the budget holds. With 96 MiB, 27 uncut opaque
// pictures of 720 x 1280 fit (3,686,400 bytes each) and the 28th pushes out the oldest. A Picture
// pointer from an earlier call may die here, so it must not be held across another install().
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
