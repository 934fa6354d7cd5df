// The page's network: the hall of fame of its own site, at its /api/ (marovane-hall),
// reached with the browser's fetch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Asks the site whether it has a hall: `found` is told true when /api/scores answers as
// the hall does, or when it cannot be reached now but answered on an earlier visit; false
// when the site answers otherwise (a plain web server has no /api/).
void LookForTheHall(std::function<void(bool here)> found);

// What the hall answered to a post.
struct THallReply {
  int32_t Status = 0;     // the HTTP status; 0 when no answer came
  bool HallJson = false;  // a JSON object sent as JSON, as the hall answers
  std::string Error;      // the hall's error word, or why no answer came
  std::string Reason;     // the hall's sentence for a refusal
  std::string Location;   // where the hall keeps what it took
};
// How long a post may take and how much of the answer is read.
struct TPostBounds {
  int32_t AnswerSeconds = 0;
  int32_t MostAnswerBytes = 0;
};
// Posts one recording to the hall (POST /api/games); `answered` is called once, later.
void PostToTheHall(const std::vector<uint8_t>& bytes, TPostBounds bounds,
                   std::function<void(const THallReply&)> answered);

// One line about the hall for the player: in the page's footer and on the console.
void TellPageAboutTheHall(const std::string& line);

// Calls `call` once, `seconds` from now.
void CallAfterSeconds(int32_t seconds, std::function<void()> call);
