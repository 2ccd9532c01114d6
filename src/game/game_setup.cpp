#include "game/game_setup.h"

#include <cstdio>

#include "platform/texts/texts.h"
#include "platform/video/host.h"
#include "platform/video/resources.h"

namespace dressup {

namespace {
// The title of a start that failed, in every language (none is chosen yet),
// or the program's name when the languages are what failed.
std::string failureTitle(const std::string& root) {
    LanguageTexts texts;
    std::string title;
    if (texts.load(root + "/data").empty())
        for (const Language& l : texts.languages())
            title += (title.empty() ? "" : " / ") + texts.say(l.code, "game.title");
    return title.empty() ? "dressup" : title;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "dressup: %s\n", error.c_str());
    return 1;
}
} // namespace

int runGame(const char* argv0, const GameOptions& options) {
    GameOptions game = options;
    game.root = findResourceRoot(argv0, options.root);
    const HostKind host = options.headless ? HostKind::offscreen : HostKind::window;
    const StoreKind store = options.prefs.empty() ? StoreKind::gameFile : StoreKind::namedFile;
    GameBuild built = buildGame(game, host, store);
    switch (built.failure) {
    case BuildFailure::none:
        break;
    case BuildFailure::options:
        std::fprintf(stderr, "dressup: %s\n", built.error.c_str());
        return 2;
    case BuildFailure::host:
        return fail(built.error);
    case BuildFailure::scene:
        // Told on stderr first, for whoever started the game from a terminal,
        // then in a window of its own.
        fail(built.error);
        if (host == HostKind::window)
            Host::showStartFailure(failureTitle(game.root),
                                   "The game cannot start:\n" + built.error);
        return 1;
    }
    const RunOptions run = built.game->runOptions(game);
    return Game::run(std::move(built.game), run);
}

} // namespace dressup
