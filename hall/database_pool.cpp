#include "hall/database_pool.h"

DatabasePool::DatabasePool(Opener open, std::size_t most) : open_(std::move(open)), most_(most) {}

DatabasePool::Lease::~Lease() {
    if (database_) pool_->give_back(std::move(database_));
}

DatabasePool::Lease DatabasePool::take() {
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !free_.empty() || out_ < most_; });
        ++out_;
        if (!free_.empty()) {
            std::unique_ptr<Database> database = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(database));
        }
    }
    // Opened outside the lock: a server that does not answer keeps only this thread waiting.
    try {
        return Lease(*this, open_());
    } catch (...) {
        give_back(nullptr);
        throw;
    }
}

void DatabasePool::give_back(std::unique_ptr<Database> database) {
    std::unique_ptr<Database> closing;
    {
        std::lock_guard lock(mutex_);
        --out_;
        if (database && !database->broken)
            free_.push_back(std::move(database));
        else
            closing = std::move(database);
    }
    returned_.notify_one();
}
