#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Who is inside the database client on one attachment: one thread at a
// time, so that the abort at a statement's bound meets at most one call
// there (the client is not safe against an abort with two).
class DbTurn {
public:
    // Waits for the turn; false, without it, once `givenUp` is set and
    // Wake() has been called.
    bool Take(const std::atomic<bool> &givenUp);
    void Take();
    // Waits at most `ms` for the turn; false, without it, when that passed.
    bool Take(int ms);
    void Release();
    // Lets waiters look at their give-up flags again.
    void Wake();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_taken = false;
};

// Holds the turn for a scope.
class DbInTurn {
public:
    explicit DbInTurn(DbTurn &turn) : m_turn(turn) { m_turn.Take(); }
    ~DbInTurn() { m_turn.Release(); }
    DbInTurn(const DbInTurn &) = delete;
    DbInTurn &operator=(const DbInTurn &) = delete;

private:
    DbTurn &m_turn;
};
