/*
 * Finds and talks to the site's hall with the browser's fetch, from JavaScript run in place, and
 * brings each answer back through an exported function that the script calls with a number. Three
 * TPendingCalls tables hold the callers' functions under those numbers: one for looking for the
 * hall, one for posts and one for timed calls. An answer finds its caller by number and drops it,
 * so an answer reaches a caller at most once. Looking for the hall also keeps a flag in
 * localStorage, so that a later visit that cannot reach the site still counts the hall as there.
 */
#include "hosts/web/hall_network.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "hosts/web/page_notices.h"
#include "hosts/web/pending_calls.h"

namespace {

// Each table holds callers by number until the matching exported function below answers them; a
// second answer for the same number reaches no one.
TPendingCalls<bool> HallsLookedFor;
TPendingCalls<const THallReply&> PostsAnswered;
TPendingCalls<> CallsLater;

// The held number travels as the opaque pointer of emscripten_async_call and is turned back into
// an int32_t here; numbers count up from 1.
void RunLater(void* number) { CallsLater.Answer(int32_t(reinterpret_cast<intptr_t>(number))); }

}  // namespace

// Any nonzero `here` from the script counts as true.
extern "C" EMSCRIPTEN_KEEPALIVE void marovane_hall_found(int number, int here) {
  HallsLookedFor.Answer(number, here != 0);
}

// The script turns a missing error, reason or location into an empty string before the call, and
// THallReply copies all three into its own strings.
extern "C" EMSCRIPTEN_KEEPALIVE void marovane_hall_answered(int number, int status, int hallJson, const char* error,
                                                            const char* reason, const char* location) {
  PostsAnswered.Answer(number, THallReply{status, hallJson != 0, error, reason, location});
}

void LookForTheHall(std::function<void(bool here)> found) {
  // The number goes to the script, so its answer reaches this call's `found` and no other.
  const int32_t number = HallsLookedFor.Hold(std::move(found));
  EM_ASM(
      {
        var number = $0;
        // A site whose hall answered once is taken to have one while it cannot be reached
        // (offline, or the hall down behind its proxy): its games wait to be sent.
        var remembered = function() {
          // Reading localStorage can throw when storage is refused; a throw counts as no hall
          // remembered.
          try {
            return localStorage.getItem('marovane.hall') == '1';
          } catch (e) {
            return false;
          }
        };
        var remember = function(here) {
          try {
            if (here)
              localStorage.setItem('marovane.hall', '1');
            else
              localStorage.removeItem('marovane.hall');
          } catch (e) {
          }
        };
        var answer = function(here) {
          // The answer goes back into the module by the exported name, which EMSCRIPTEN_KEEPALIVE
          // keeps.
          Module.ccall('marovane_hall_found', null, [ 'number', 'number' ], [ number, here ? 1 : 0 ]);
        };
        fetch('/api/scores?limit=1',
              {cache : 'no-store', credentials : 'same-origin', headers : {Accept : 'application/json'}})
            .then(function(response) {
              // A status of 500 or more is a failing server, not a missing hall: the remembered
              // answer stands and the flag is left as it is.
              if (response.status >= 500) return answer(remembered());
              // The Content-Type must start with application/json, so an HTML page served for any
              // path fails here.
              var json = (response.headers.get('Content-Type') || "").indexOf('application/json') == 0;
              // A status outside 200 to 299 but under 500, or a body not sent as JSON, means no
              // hall. The flag is cleared, so a later visit that cannot reach the site does not
              // claim one.
              if (!response.ok || !json) {
                remember(false);
                return answer(false);
              }
              // Only the hall's own shape counts: a board and its scores.
              return response.json().then(function(body) {
                // For example {"board":"x","scores":[]} counts; {"scores":[]}, an array or a null
                // body does not.
                var here = !!body && typeof body.board == 'string' && Array.isArray(body.scores);
                remember(here);
                answer(here);
              });
            })
            .catch(function() { answer(remembered()); });
      },
      number);
}

void PostToTheHall(const std::vector<uint8_t>& bytes, TPostBounds bounds,
                   std::function<void(const THallReply&)> answered) {
  // Each post has its own number, so two posts under way each get their own reply.
  const int32_t number = PostsAnswered.Hold(std::move(answered));
  // slice copies the bytes out of the module's memory at once. AnswerSeconds becomes milliseconds
  // (30 gives 30000). Without AbortController no timer is set.
  EM_ASM(
      {
        var body = HEAPU8.slice($0, $0 + $1);
        var number = $2;
        var answerMs = $3 * 1000;
        var mostAnswerBytes = $4;
        var answer = function(status, hallJson, error, reason, location) {
          Module.ccall(
              'marovane_hall_answered', null, [ 'number', 'number', 'number', 'string', 'string', 'string' ],
              [ number, status, hallJson ? 1 : 0, String(error || ""), String(reason || ""), String(location || "") ]);
        };
        // The hall plays the game again before it answers: a long game takes a while.
        var abort = typeof AbortController == 'function' ? new AbortController() : null;
        var timer = abort ? setTimeout(
                                function() { abort.abort(); }, answerMs)
                          : 0;
        fetch('/api/games', {
          method : 'POST',
          body : body,
          credentials : 'same-origin',
          headers : {'Content-Type' : 'application/octet-stream', Accept : 'application/json'},
          signal : abort ? abort.signal : undefined
        })
            .then(function(response) {
              // The body is read as text whatever its type, so an answer that is not JSON still
              // comes back with its status.
              return response.text().then(function(text) {
                // The hall answers every game with a JSON object, sent as JSON; a proxy's,
                // a captive portal's or a plain server's page is not the hall's word.
                var json = null;
                // The type is compared in lower case. Only the first MostAnswerBytes characters
                // are parsed, so a cut-off object fails to parse and leaves json null.
                if ((response.headers.get('Content-Type') || "").toLowerCase().indexOf('application/json') == 0) {
                  try {
                    json = JSON.parse(text.slice(0, mostAnswerBytes));
                  } catch (e) {
                  }
                }
                // An array or a bare value such as 42 parses but is not the hall's word; word()
                // then gives an empty string for every field.
                var hallJson = !!json && typeof json == 'object' && !Array.isArray(json);
                var word = function(name) { return hallJson && typeof json[name] == 'string' ? json[name] : ""; };
                // The timer is cleared only once the body is read, so the time limit covers a slow
                // body as well as a slow status.
                clearTimeout(timer);
                answer(response.status, hallJson, word('error'), word('reason'), response.headers.get('Location'));
              });
            })
            .catch(function(error) {
              // Status 0 marks that no answer came, from a network failure or from the abort when
              // time ran out; Error carries the browser's message.
              clearTimeout(timer);
              answer(0, false, error && error.message || String(error), "", "");
            });
      },
      bytes.data(), bytes.size(), number, bounds.AnswerSeconds, bounds.MostAnswerBytes);
}

// The line goes to the console at log level, and to the page's onHallLine when it has one.
void TellPageAboutTheHall(const std::string& line) { TellPageALine("onHallLine", line, TConsoleLevel::Log); }

void CallAfterSeconds(int32_t seconds, std::function<void()> call) {
  const int32_t number = CallsLater.Hold(std::move(call));
  // The delay reaches emscripten_async_call in milliseconds, seconds times 1000; RunLater then
  // answers the number once.
  emscripten_async_call(RunLater, reinterpret_cast<void*>(intptr_t(number)), seconds * 1000);
}
