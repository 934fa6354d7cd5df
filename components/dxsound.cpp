/*
 * Connects the wave list to the host's audio device. Each item hands its recording to the device
 * on its first play and keeps the handle it gets back. Each play then picks a mixer channel, and
 * Stop halts every channel the item holds.
 */
#include "components/dxsound.h"

#include "components/application.h"
#include "components/host.h"

void TDXSound::Initialize() { FDevice = Application ? Application->Host().Audio() : nullptr; }

bool TWaveCollectionItem::EnsureLoaded(TAudioDevice& device) {
  // -2 means no load has been tried yet. The device's answer, including -1 for an unusable file,
  // is kept, so a failed load is not tried again until SetWave resets it. An empty recording goes
  // straight to -1.
  if (FHandle == -2) FHandle = FWave.empty() ? -1 : device.LoadWave(FIndex, FWave.data(), FWave.size());
  return FHandle >= 0;
}

void TWaveCollectionItem::Play(bool /*wait*/) {
  TAudioDevice* device = FOwner.DXSound ? FOwner.DXSound->Device() : nullptr;
  if (!device || !EnsureLoaded(*device)) return;
  if (Looped) {
    // One buffer: stopped, rewound and started again, never doubled.
    if (FLoopChannel < 0) FLoopChannel = device->NewChannel();
    device->Halt(FLoopChannel);
    device->Play(FLoopChannel, FHandle, true);
    return;
  }
  int32_t channel = -1;
  for (int32_t copy : FCopies) {
    if (!device->Playing(copy)) {
      channel = copy;
      break;
    }
  }
  if (channel < 0) {
    // Example: with a limit of 2 and both copies busy, the oldest channel is taken, moved to the
    // back of the list, halted and played again.
    if (MaxPlayingCount > 0 && int32_t(FCopies.size()) >= MaxPlayingCount) {
      channel = FCopies.front();
      FCopies.erase(FCopies.begin());
      FCopies.push_back(channel);
    } else {
      channel = device->NewChannel();
      FCopies.push_back(channel);
    }
  }
  device->Halt(channel);
  device->Play(channel, FHandle, false);
}

void TWaveCollectionItem::Stop() {
  TAudioDevice* device = FOwner.DXSound ? FOwner.DXSound->Device() : nullptr;
  if (!device) return;
  if (FLoopChannel >= 0) device->Halt(FLoopChannel);
  for (int32_t copy : FCopies) device->Halt(copy);
  device->WaveStopped(FIndex);
}

TWaveCollectionItem& TDXWaveList::Add() {
  Items.push_back(std::make_unique<TWaveCollectionItem>(*this, int32_t(Items.size())));
  return *Items.back();
}
