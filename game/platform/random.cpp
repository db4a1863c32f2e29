#include "platform/random.h"

CRandom& GameRandom() {
  static CRandom random;
  return random;
}

CRandom& PresentationRandom() {
  static CRandom random;
  return random;
}
