// Connections to the database shared by the threads of one process: each thread takes one for
// a request or a step of work and gives it back; one that broke is closed and a fresh one opened
// the next time, so that the hall carries on once a database that went away answers again.
#pragma once

#include "hall/database.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DatabasePool {
  public:
    using Opener = std::function<std::unique_ptr<Database>()>;
    // At most `most` connections at once; a thread that finds all taken waits for one.
    DatabasePool(Opener open, std::size_t most);

    class Lease {
      public:
        Lease(DatabasePool& pool, std::unique_ptr<Database> database)
            : pool_(&pool), database_(std::move(database)) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease();
        Database& operator*() const { return *database_; }
        Database* operator->() const { return database_.get(); }

      private:
        DatabasePool* pool_;
        std::unique_ptr<Database> database_;
    };

    // A connection, opened afresh where none is free; throws DatabaseError when it cannot be.
    Lease take();

  private:
    void give_back(std::unique_ptr<Database> database);

    Opener open_;
    std::size_t most_;
    std::size_t out_ = 0;
    std::vector<std::unique_ptr<Database>> free_;
    std::mutex mutex_;
    std::condition_variable returned_;
};
