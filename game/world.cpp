/*
 * Keeps the one world pointer the form sets; World asserts it is set, while PlayWave and StopWave
 * quietly skip without it.
 */
#include "game/world.h"

#include <cassert>

namespace {

TGameWorld* TheWorld = nullptr;

}  // namespace

TGameWorld& World() {
  assert(TheWorld);
  return *TheWorld;
}

void SetWorld(TGameWorld* world) { TheWorld = world; }

bool HasWorld() { return TheWorld != nullptr; }

void PlayWave(TWave wave) {
  if (TheWorld) TheWorld->PlayWave(wave);
}

void StopWave(TWave wave) {
  if (TheWorld) TheWorld->StopWave(wave);
}
