// dressup_floor: the least a program can do to show the game's first frame.
//
// It opens what the game opens (the 720 x 1280 offscreen surface with a software
// renderer when headless, otherwise a portrait window fitted to the desktop with
// an accelerated renderer, the same flags as the game's window), clears it to
// the game's clear colour, presents that one frame and exits. Its start-to-first-
// frame time is the floor the game's own time is measured against.
//
// Options: --headless, --bench-log FILE (the game's JSON: firstFrameSeconds from
// $DRESSUP_T0_NS, a CLOCK_MONOTONIC stamp taken before the process started, and
// frameSeconds with the one frame).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

double secondsSinceStamp() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* t0 = std::getenv("DRESSUP_T0_NS");
    if (!t0 || !*t0) return 0;
    return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - std::strtod(t0, nullptr)) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string log;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless"))
            headless = true;
        else if (!std::strcmp(argv[i], "--bench-log") && i + 1 < argc)
            log = argv[++i];
        else {
            std::fprintf(stderr, "dressup_floor: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        if (SDL_Init(0) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
        SDL_Rect usable{0, 0, kWidth, kHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        const float scale =
            std::min(1.0f, std::min(usable.w / float(kWidth), (usable.h - 40) / float(kHeight)));
        window =
            SDL_CreateWindow("dressup_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             int(kWidth * scale), int(kHeight * scale),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer) SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
        if (renderer) SDL_ShowWindow(window);
    }
    if (!renderer) return std::fprintf(stderr, "dressup_floor: %s\n", SDL_GetError()), 1;

    const auto start = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(renderer, 250, 240, 245, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double first = secondsSinceStamp();

    if (!log.empty()) {
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            std::fprintf(f, "{\"firstFrameSeconds\": %.9f, \"frameSeconds\": [%.9f]}\n", first,
                         frame);
            std::fclose(f);
        }
    }
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
