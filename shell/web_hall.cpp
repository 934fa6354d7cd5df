/*
 * Sends games that entered the table to the page site's hall of fame. LookForIt asks the site;
 * Found records the answer and, when there is a hall, builds the queue over the fetch transport
 * and the saved folder, then sends. Games told of wait in FGamesToQueue until the queue exists and
 * the folder is ready, and are dropped if there is no hall.
 */
#include "shell/web_hall.h"

#include <cstdio>

#include "hosts/web/hall_network.h"

void TPageHall::TFetchTransport::Post(const std::vector<uint8_t>& bytes,
                                      std::function<void(const THallAnswer&)> answered) {
  // The fetch's reply is copied field by field into the queue's own answer type.
  PostToTheHall(bytes, TPostBounds{HallAnswerSeconds, MostHallAnswerBytes},
                [answered = std::move(answered)](const THallReply& reply) {
                  THallAnswer answer;
                  answer.Status = reply.Status;
                  answer.HallJson = reply.HallJson;
                  answer.Error = reply.Error;
                  answer.Reason = reply.Reason;
                  answer.Location = reply.Location;
                  answered(answer);
                });
}

TPageHall::TPageHall(std::string queueFolder, TTabsSavedFolder& folder)
    : FQueueFolder(std::move(queueFolder)), FFolder(folder) {}

void TPageHall::LookForIt() {
  LookForTheHall([this](bool here) { Found(here); });
}

void TPageHall::Found(bool here) {
  FHall = here ? THall::Here : THall::NotHere;
  if (!here) {
    FGamesToQueue.clear();
    return;
  }
  FQueue = std::make_unique<THallQueue>(FQueueFolder, FTransport, PageHallLine);
  FQueue->Tell = TellPageAboutTheHall;
  FQueue->Changed = [this] { FFolder.Keep(); };
  // A retry the queue asks for runs SendQueued again after that many seconds.
  FQueue->TryAgainIn = [this](int32_t seconds) { CallAfterSeconds(seconds, [this] { SendQueued(); }); };
  // Games left waiting by an earlier visit go now.
  SendQueued();
}

void TPageHall::GameEnteredTheTable(const std::string& recordingPath) {
  // While the answer is still unknown, games are held rather than dropped.
  if (FHall == THall::NotHere) return;
  FGamesToQueue.push_back(recordingPath);
  SendQueued();
}

void TPageHall::SendQueued() {
  // With no queue yet or a folder not ready, games stay held for a later call.
  if (!FQueue || !FFolder.Ready()) return;
  for (const std::string& path : FGamesToQueue) {
    std::string error;
    if (!FQueue->Enqueue(path, error)) std::fprintf(stderr, "marovane: %s\n", error.c_str());
  }
  if (!FGamesToQueue.empty()) FFolder.Keep();
  // Cleared even for games Enqueue refused; their errors went to standard error.
  FGamesToQueue.clear();
  FQueue->SendQueued();
}
