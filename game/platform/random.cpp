#include "platform/random.h"

CRandom& GameRandom() {
  static CRandom random;
  return random;
}
