#pragma once
// PNG files read into and written from SDL surfaces, with libpng.
//
// Every picture the game ships is a PNG: libpng alone reads them, where an
// image library for every format would bring a dozen more libraries to open at
// each start. Pixels come out straight in the renderer's format (ARGB8888),
// without a copy to convert them.
#include <SDL.h>

#include <string>

namespace dressup {

// The picture as a new ARGB8888 surface (straight alpha), or null with why.
SDL_Surface* readPng(const std::string& path, std::string& why);

// Writes the surface with its alpha; false with why.
bool writePng(SDL_Surface* surface, const std::string& path, std::string& why);

} // namespace dressup
