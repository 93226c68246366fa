// An app behaviour that reaches past the platform into the engine: its build
// must fail, since app code sees src/platform and its own folders only.
#include "engine/engine.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa::wall {
class Reaching : public Behaviour {
 public:
  void created() { (void)sizeof(Engine); }
};
}  // namespace zamrosa::wall
