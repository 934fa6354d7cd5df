// A few database connections shared by the server's threads: a thread takes one, uses it
// alone and gives it back. More are opened while all are busy, up to a bound; past it a
// thread waits for one to come back. A connection found broken is dropped instead of
// given back, and a new one is opened in its place when it is needed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <typename TConnection>
class TConnectionPool {
 public:
  TConnectionPool(std::function<std::unique_ptr<TConnection>()> open, size_t most)
      : FOpen(std::move(open)), FMost(most) {}

  class TLease {
   public:
    TLease(TConnectionPool& pool, std::unique_ptr<TConnection> connection)
        : FPool(&pool), FConnection(std::move(connection)) {}
    TLease(TLease&& other) noexcept
        : FPool(std::exchange(other.FPool, nullptr)), FConnection(std::move(other.FConnection)) {}
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    TLease& operator=(TLease&&) = delete;
    ~TLease() {
      if (FPool) FPool->GiveBack(std::move(FConnection));
    }
    TConnection& operator*() { return *FConnection; }
    TConnection* operator->() { return FConnection.get(); }
    // The connection is no good any more: it is closed, not given back.
    void Drop() { FConnection.reset(); }

   private:
    TConnectionPool* FPool;
    std::unique_ptr<TConnection> FConnection;
  };

  // Closes every connection that waits unused: one found broken says the others are
  // likely broken too (the server restarted), and a request should not meet them.
  void DropIdle() {
    std::vector<std::unique_ptr<TConnection>> dropped;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FOpened -= FIdle.size();
      dropped.swap(FIdle);
    }
    FReturned.notify_all();
  }

  TLease Take() {
    std::unique_lock<std::mutex> lock(FMutex);
    FReturned.wait(lock, [&] { return !FIdle.empty() || FOpened < FMost; });
    if (!FIdle.empty()) {
      std::unique_ptr<TConnection> connection = std::move(FIdle.back());
      FIdle.pop_back();
      return TLease(*this, std::move(connection));
    }
    lock.unlock();
    return TLease(*this, Open());
  }

 private:
  std::unique_ptr<TConnection> Open() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      ++FOpened;
    }
    try {
      return FOpen();
    } catch (...) {
      Forget();
      throw;
    }
  }

  void Forget() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      --FOpened;
    }
    FReturned.notify_one();
  }

  void GiveBack(std::unique_ptr<TConnection> connection) {
    if (!connection) {
      Forget();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FIdle.push_back(std::move(connection));
    }
    FReturned.notify_one();
  }

  std::function<std::unique_ptr<TConnection>()> FOpen;
  size_t FMost;
  std::mutex FMutex;
  std::condition_variable FReturned;
  std::vector<std::unique_ptr<TConnection>> FIdle;
  size_t FOpened = 0;
};
