#pragma once
// Where the renderer's pictures come from. A picture is asked for and handed
// over decoded once it has arrived; a frame that must show one waits for it
// through the same request.
//
// - With decoding threads (the desktop), a picture asked for is decoded on
//   them; one that is needed at once is decoded by the asking thread when no
//   thread has started on it yet, else waited for.
// - Where files arrive over time (a page, whose files are fetched when first
//   drawn), the drawing thread decodes what has arrived: each frame asks for a
//   few of the files it lacks and decodes for a share of its time, the nearest
//   to be seen first. Only a frame that must come whole (the first, a complete
//   draw) decodes at once all it shows that has arrived.
// - With neither, every picture is decoded as it is asked for.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/video/picture_decode.h"
#include "platform/video/resources.h"

namespace dressup {

class PictureSource {
  public:
    // A picture asked for, by the renderer's key for the asset at a drawn size.
    struct Request {
        std::uint64_t key = 0;
        const SpriteAsset* asset = nullptr;
        int w = 0, h = 0;
    };
    // Receives each picture handed over, decoded or with its problem.
    using Take = std::function<void(std::uint64_t key, DecodedPicture decoded)>;
    // Tells whether a file is here, asking for it when not (true for a file
    // that will never come, which then fails to decode).
    using Arrived = std::function<bool(const std::string& path)>;

    explicit PictureSource(int threads);
    ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // Files arrive over time and the drawing thread decodes them, for up to
    // `seconds` of each frame.
    void arriveOverTime(Arrived arrived, double seconds);
    // Whether pictures decode on threads of their own.
    bool decodesAhead() const { return !workers_.empty(); }

    // A frame begins listing what it shows; whole: it must come with every
    // picture that has arrived. Hands over what the threads have decoded.
    void beginFrame(bool whole, const Take& take);
    // Asks for a picture the frame shows; rank: how near it is to be seen (a
    // lower one comes first); needed: this frame must show it (a world sprite,
    // a complete draw). Hands it over when it can come now.
    void ask(const Request& r, int rank, bool needed, const Take& take);
    // Asks for a picture ahead of its being shown (a pressed item).
    void askAhead(const Request& r);
    // The frame is drawn: what has arrived is decoded until `until`, to be
    // drawn by the next frame.
    void endFrame(std::chrono::steady_clock::time_point began, const Take& take);
    // Hands over every picture asked for that can come: waits for the threads,
    // or decodes every file that has arrived.
    void finish(const Take& take);
    // Whether a picture asked for has not been handed over yet.
    bool pending() const { return !pending_.empty(); }

  private:
    struct Job {
        Request r;
        SpriteAsset asset;  // a copy: the decoding thread needs nothing else
        bool soon = false;  // wanted ahead of being shown (a pressed item)
        bool asked = false; // its file was asked for (where files arrive over time)
    };

    Job job(const Request& r) const { return Job{r, *r.asset}; }
    void queue(Job j);
    void collectDecoded(const Take& take);
    // Makes one queued or decoding picture ready: decodes it here if no thread
    // has started on it, else waits for that thread.
    void waitFor(const Request& r, const Take& take);
    void decodeLoop(std::stop_token stop);
    // Asks for the files of a few queued pictures and decodes those that have
    // arrived, nearest-to-be-seen first, until `until` (all of them when it is
    // the clock's end).
    void decodeArrived(std::chrono::steady_clock::time_point until, const Take& take);
    void arriving(const Request& r, int rank, const Take& take);

    std::unordered_set<std::uint64_t> pending_;
    Arrived arrived_; // empty: every file is here
    double decodeSeconds_ = 0;
    bool whole_ = false; // the frame being listed decodes whatever has arrived
    // Pictures the frame being listed shows, by key: how near each is to be
    // seen (rank, then drawing order).
    std::unordered_map<std::uint64_t, std::uint64_t> wanted_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any finished_;
    std::deque<Job> jobs_;
    std::vector<std::pair<std::uint64_t, DecodedPicture>> done_;
    int busy_ = 0;
    std::vector<std::jthread> workers_; // last: stopped before the rest goes
};

} // namespace dressup
