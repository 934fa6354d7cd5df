#include "game/game_state.h"

TPopulation<THorseSprite> Horses{};
TPopulation<TMantaSprite> Mantas{};
TPopulation<TBubbleSprite> Bubbles{};
TMyFishSprite* MyFish = nullptr;
TPopulation<TFishSprite> Fishes{};
TPopulation<TFishSprite1> Fishes1{};
TPopulation<TFishSprite2> Fishes2{};
TPopulation<TAngelFishSprite> AngelFishes{};
TPopulation<TCrabSprite> Crabs{};
TSharkSprite* Shark = nullptr;

int32_t MaxHorse = 0, MaxManta = 0, MaxBubble = 0, MaxFish = 0, MaxFish1 = 0, MaxFish2 = 0, MaxAngelFish = 0,
        MaxCrab = 0;

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
uint16_t Score = 0;
int32_t Lives = 0;
int32_t Level = 0;
int32_t PlayerSize = 0;
double PlayerX = 0, PlayerY = 0;
int16_t PlayerState = 0;
double SharkX = 0, SharkY = 0;
uint16_t SharkFacing = 0;
int16_t SharkDefeated = 0;
int32_t SharkSpeed = 0;
int32_t SharkBites = 0;
int32_t SharkDistX = 0, SharkDistY = 0;
int32_t CrabState = 0;
int32_t CrabJump = 0;
uint16_t NextGrowScore = 0;
uint16_t NextLevelScore = 0;
int32_t EatSoundDelay = 0;
uint16_t SharkTick = 0;
uint16_t SwimTick = 0;
uint16_t AmbientTick = 0;
uint16_t RandomSoundTick = 0;
uint16_t BackdropTick = 0;
int32_t GameOverTicks = 0;
int32_t NameEntryState = 0;
int32_t NameCursor = 0;
std::string PlayerName;
int32_t Restarting = 0;
int32_t TitleShowing = 0;
int32_t Paused = 0;
int32_t HiddenKeyStage = 0;

void ResetProgramState() {
  Horses = {};
  Mantas = {};
  Bubbles = {};
  MyFish = nullptr;
  Fishes = {};
  Fishes1 = {};
  Fishes2 = {};
  AngelFishes = {};
  Crabs = {};
  Shark = nullptr;
  MaxHorse = MaxManta = MaxBubble = MaxFish = MaxFish1 = MaxFish2 = MaxAngelFish = MaxCrab = 0;
  ScreenWidth = ScreenHeight = 0;
  Score = 0;
  Lives = Level = PlayerSize = 0;
  PlayerX = PlayerY = SharkX = SharkY = 0;
  PlayerState = 0;
  SharkFacing = 0;
  SharkDefeated = 0;
  SharkSpeed = SharkBites = SharkDistX = SharkDistY = CrabState = CrabJump = 0;
  NextGrowScore = NextLevelScore = 0;
  EatSoundDelay = 0;
  SharkTick = SwimTick = AmbientTick = RandomSoundTick = BackdropTick = 0;
  GameOverTicks = NameEntryState = NameCursor = 0;
  PlayerName.clear();
  Restarting = TitleShowing = Paused = HiddenKeyStage = 0;
}
