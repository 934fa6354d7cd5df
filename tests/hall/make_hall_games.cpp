// Plays the games the hall's tests send (tests/hall/hall_games.h) into a folder.
#include <cstdio>

#include "tests/hall/hall_games.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_hall_games FOLDER\n");
    return 2;
  }
  const std::string error = MakeHallGames(argv[1]);
  if (!error.empty()) {
    std::fprintf(stderr, "make_hall_games: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
