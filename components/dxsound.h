// The sound device and the wave list. A wave that is not looped plays on copies: the
// first copy that is silent is reused, otherwise a new copy joins (or, with a limit, the
// oldest is taken again), so repeated plays overlap. A looped wave has one buffer and a
// new play restarts it. Stop silences every copy. Without a device nothing sounds and
// the game goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TAudioDevice;

class TDXSound {
 public:
  bool AutoInitialize = true;

  // Takes the host's device, if there is one.
  void Initialize();
  void Finalize() { FDevice = nullptr; }
  bool Initialized() const { return FDevice != nullptr; }
  TAudioDevice* Device() const { return FDevice; }

 private:
  TAudioDevice* FDevice = nullptr;
};

class TDXWaveList;

class TWaveCollectionItem {
 public:
  TWaveCollectionItem(TDXWaveList& owner, int32_t index) : FOwner(owner), FIndex(index) {}

  bool Looped = false;
  int32_t MaxPlayingCount = 0;  // 0: no limit

  // The recording: a complete RIFF WAVE file.
  void SetWave(std::span<const uint8_t> file) {
    FWave = file;
    FHandle = -2;
  }

  // Starts the wave and returns at once (the game never waits).
  void Play(bool wait = false);
  // Silences the wave's own buffer and every copy of it.
  void Stop();

  int32_t Index() const { return FIndex; }
  int32_t CopyCount() const { return int32_t(FCopies.size()); }

 private:
  bool EnsureLoaded(TAudioDevice& device);

  TDXWaveList& FOwner;
  int32_t FIndex;
  std::span<const uint8_t> FWave;
  int32_t FHandle = -2;          // -2 not loaded yet, -1 unusable
  std::vector<int32_t> FCopies;  // mixer channels, oldest first
  int32_t FLoopChannel = -1;
};

class TDXWaveList {
 public:
  TDXSound* DXSound = nullptr;
  std::vector<std::unique_ptr<TWaveCollectionItem>> Items;

  TWaveCollectionItem& Add();
  TWaveCollectionItem* Item(int32_t index) const {
    return index >= 0 && size_t(index) < Items.size() ? Items[size_t(index)].get() : nullptr;
  }
};
