#include "game/elsewhere.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

void Elsewhere::tell(Holder holder) {
    const std::string message =
        holder == Holder::elsewhere
            ? inLanguage("게임이 다른 탭에서 열려 있습니다\n여기서 하면 그 탭은 저장을 멈춥니다",
                         "The game is open in another tab\nPlaying here stops saving there")
            : inLanguage("게임이 다른 탭에서 열렸습니다\n여기서 한 것은 이제 저장되지 않습니다",
                         "The game was opened in another tab\nNothing done here is saved now");
    logLine("store", "telling the player: " + message);
    if (Text* t = world().get(text)) t->text = message;
    world().setActive(panel, true);
}

void Elsewhere::Playhere() {
#ifdef __EMSCRIPTEN__
    takeStoreOver();
#endif
}

} // namespace dressup
