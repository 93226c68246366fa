// The same behaviour written against the platform alone builds, so that the
// other one fails for its include and nothing else.
#include "platform/behaviour.hpp"

namespace zamrosa::wall {
class Keeping : public Behaviour {
 public:
  void created() { (void)sizeof(Runtime*); }
};
}  // namespace zamrosa::wall
