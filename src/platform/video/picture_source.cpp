/*
 * Turns requests for pictures into decoded surfaces, each handed to the caller's Take callback on
 * the calling thread. A key sits in pending_ from its request until just before that handover, so
 * a picture has at most one job at a time. With workers, a job goes from jobs_ through decodeLoop
 * to done_, and collectDecoded passes it on; mutex_ guards that exchange, while pending_ stays
 * with the calling thread. Once arrived_ is set, a frame runs beginFrame, ask for what it shows,
 * then endFrame, which decodes from jobs_ in the order wanted_ gives.
 */
#include "platform/video/picture_source.h"

#include <algorithm>

namespace dressup {

PictureSource::PictureSource(int threads) {
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this](std::stop_token stop) { decodeLoop(stop); });
}

PictureSource::~PictureSource() {
    for (auto& w : workers_)
        w.request_stop();
    {
        // Taking the mutex first means no worker can be between testing its wait condition and
        // falling asleep, where it would miss the wake-up and the join below would hang.
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    }
    // Clearing joins the threads; a decode under way still lands in done_, so uncollected surfaces
    // are freed only after this.
    workers_.clear();
    for (auto& [key, d] : done_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

void PictureSource::arriveOverTime(Arrived arrived, double seconds) {
    arrived_ = std::move(arrived);
    decodeSeconds_ = seconds;
}

void PictureSource::beginFrame(bool whole, const Take& take) {
    collectDecoded(take);
    whole_ = whole;
    wanted_.clear();
}

void PictureSource::queue(Job j) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(j));
    wake_.notify_one();
}

void PictureSource::ask(const Request& r, int rank, bool needed, const Take& take) {
    if (arrived_) return arriving(r, rank, take);
    if (needed || workers_.empty()) {
        if (pending_.count(r.key))
            waitFor(r, take);
        else
            take(r.key, decodePicture(*r.asset, r.w, r.h));
        return;
    }
    if (pending_.insert(r.key).second) queue(job(r));
}

void PictureSource::askAhead(const Request& r) {
    if (arrived_) {
        if (pending_.insert(r.key).second) {
            Job j = job(r);
            j.soon = j.asked = true;
            jobs_.push_back(std::move(j));
            arrived_(r.asset->path);
        } else {
            for (Job& j : jobs_)
                if (j.r.key == r.key) j.soon = true;
        }
        return;
    }
    if (!workers_.empty() && pending_.insert(r.key).second) queue(job(r));
}

void PictureSource::arriving(const Request& r, int rank, const Take& take) {
    // Rank fills the high half and the count so far the low half: rank 1 as the third picture
    // gives (1 << 32) | 2, behind all of rank 0. A key shown twice keeps its first place.
    wanted_.try_emplace(r.key, (std::uint64_t(rank) << 32) | wanted_.size());
    const bool queued = !pending_.insert(r.key).second;
    if (!whole_) {
        if (!queued) jobs_.push_back(job(r));
        return;
    }
    if (arrived_(r.asset->path)) {
        if (queued) std::erase_if(jobs_, [&](const Job& j) { return j.r.key == r.key; });
        pending_.erase(r.key);
        return take(r.key, decodePicture(*r.asset, r.w, r.h));
    }
    if (!queued) {
        Job j = job(r);
        j.asked = true;
        jobs_.push_back(std::move(j));
    }
}

void PictureSource::endFrame(std::chrono::steady_clock::time_point began, const Take& take) {
    if (arrived_)
        decodeArrived(began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(decodeSeconds_)),
                      take);
}

namespace {
// Asking the page for a file starts a fetch, a fraction of a millisecond of the
// frame: a panel's forty thumbnails asked for at once made its first frame long.
constexpr int kAsksPerFrame = 8;
} // namespace

void PictureSource::decodeArrived(std::chrono::steady_clock::time_point until, const Take& take) {
    if (jobs_.empty()) return;
    // Asked for ahead first (a pressed item), then what this frame shows by
    // rank and drawing order, then what no frame shows any more.
    const auto nearness = [&](const Job& j) {
        if (j.soon) return std::uint64_t(0);
        const auto it = wanted_.find(j.r.key);
        // The + 1 keeps the nearest shown picture, whose value can be 0, behind the jobs marked
        // soon.
        return it == wanted_.end() ? ~std::uint64_t(0) : it->second + 1;
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    order.reserve(jobs_.size());
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        order.emplace_back(nearness(jobs_[i]), i);
    std::sort(order.begin(), order.end());
    std::unordered_set<std::uint64_t> done;
    int asks = 0;
    bool spent = false; // the frame's share is gone: only asking goes on
    for (const auto& [nearness, i] : order) {
        Job& j = jobs_[i];
        const bool ask = !j.asked;
        // With 20 jobs not yet asked for, 8 are asked for in this call, 8 in the next and 4 in the
        // third.
        if (ask ? asks == kAsksPerFrame : spent) continue;
        if (ask) ++asks, j.asked = true;
        if (!arrived_(j.asset.path)) continue;
        // One at least, so that pictures keep coming on frames that are long anyway.
        if (!done.empty() && std::chrono::steady_clock::now() >= until) {
            spent = true;
            continue;
        }
        pending_.erase(j.r.key);
        take(j.r.key, decodePicture(j.asset, j.r.w, j.r.h));
        done.insert(j.r.key);
    }
    // Erased only after the loop because order holds indices into jobs_, which an earlier erase
    // would shift.
    std::erase_if(jobs_, [&](const Job& j) { return done.count(j.r.key) != 0; });
}

void PictureSource::waitFor(const Request& r, const Take& take) {
    std::unique_lock lock(mutex_);
    const auto queued =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.r.key == r.key; });
    // Removing a job still queued, under the lock, keeps a worker from decoding it too. If it is
    // not queued, a worker has it or it is already in done_, so the wait below ends.
    if (queued != jobs_.end()) {
        jobs_.erase(queued);
        lock.unlock();
        pending_.erase(r.key);
        return take(r.key, decodePicture(*r.asset, r.w, r.h));
    }
    const auto ready = [&] {
        return std::any_of(done_.begin(), done_.end(),
                           [&](const auto& d) { return d.first == r.key; });
    };
    finished_.wait(lock, ready);
    lock.unlock();
    collectDecoded(take);
}

void PictureSource::collectDecoded(const Take& take) {
    std::vector<std::pair<std::uint64_t, DecodedPicture>> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that take runs without the mutex and workers can go on storing results.
        done.swap(done_);
    }
    for (auto& [key, d] : done) {
        pending_.erase(key);
        take(key, d);
    }
}

void PictureSource::finish(const Take& take) {
    if (arrived_) return decodeArrived(std::chrono::steady_clock::time_point::max(), take);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    lock.unlock();
    collectDecoded(take);
}

void PictureSource::decodeLoop(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock as the pop, so finish never sees an empty queue and
            // nobody busy while this picture is still being decoded.
            ++busy_;
        }
        DecodedPicture d = decodePicture(job.asset, job.r.w, job.r.h);
        std::lock_guard lock(mutex_);
        done_.emplace_back(job.r.key, d);
        --busy_;
        finished_.notify_all();
    }
}

} // namespace dressup
