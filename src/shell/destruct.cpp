/*
 * Destroys the whole object that carries the behaviour, not the behaviour alone.
 */
#include "shell/destruct.hpp"

namespace zamrosa {

void Destruct::DestroyCurrentPanel() { game_object().destroy(); }

}  // namespace zamrosa
