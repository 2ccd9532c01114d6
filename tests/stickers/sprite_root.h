#pragma once
// A throw-away resources root with tiny PNG sprites, so that tests of scenes
// naming sprites do not depend on the built art. Removed when it goes.
#include <string>
#include <vector>

namespace dressup::testing {

class SpriteRoot {
  public:
    // One square sprite of the given size in pixels per name ("sticker/3").
    explicit SpriteRoot(const std::vector<std::string>& names, int size = 100);
    ~SpriteRoot();
    SpriteRoot(const SpriteRoot&) = delete;
    SpriteRoot& operator=(const SpriteRoot&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace dressup::testing
