// The event file: an append-only JSON-lines file (one event per line, Event.h) written by a thread
// of its own, and the reader that takes it back.
//
// The thread that reports events only hands them over: Append puts the event in a fixed ring that
// the writer thread empties, with no lock and no system call, and when the ring is full it keeps
// the event in a list of its own until there is room (it never waits and drops nothing). The
// writer sleeps until there is something to do: an event handed over while it sleeps wakes it
// (one atomic read on the reporter's side while it is awake, a wake-up call only when it sleeps).
// Once woken it writes what it finds in one go, lingers a few milliseconds for more (events come
// in bursts, at a level's end), and goes back to sleep; so a game where nothing is reported wakes
// it never. It syncs the file to disk when asked to flush (when the app goes to the background
// and when it quits).
//
// A crash can leave the last line torn. Readers skip any line that is not a whole event, and the
// writer starts a file whose last line is torn with a line break first, so a torn line never runs
// into the next event.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/Event.h"

namespace sdk {

class EventFileWriter {
  public:
    /// Events waiting for the writer that the ring holds; more wait in the reporter's own list.
    static constexpr std::size_t kRingSize = 4096;

    /// Starts the writer thread for the file at `path` (made, mode 0600, when missing).
    explicit EventFileWriter(std::string path);
    /// Writes and syncs everything appended, then stops the thread.
    ~EventFileWriter();
    EventFileWriter(const EventFileWriter&) = delete;
    EventFileWriter& operator=(const EventFileWriter&) = delete;

    /// Hands `event` to the writer. One reporting thread only; never waits.
    void Append(Event event);
    /// Waits until everything appended so far is written and synced, at most `timeoutSeconds`.
    /// True when it is. Same thread as Append.
    bool Flush(double timeoutSeconds);

    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Events written to the file so far.
    [[nodiscard]] std::uint64_t Written() const { return written_.load(std::memory_order_acquire); }
    /// The writer's latest problem (the file cannot be opened or written), once; empty when none
    /// is new. Same thread as Append.
    [[nodiscard]] std::string TakeError();
    /// Times the writer thread has woken up so far (to work, to linger for more, or for nothing):
    /// with nothing handed over, it stays where it is.
    [[nodiscard]] std::uint64_t Wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

  private:
    void Run();
    bool OpenFile();
    void WriteBatch(std::string& buffer);
    void MoveOverflowIntoRing();
    [[nodiscard]] bool HasWork() const;
    void Wake();
    void WakeFromSleep();

    std::string path_;
    std::unique_ptr<Event[]> ring_;
    std::atomic<std::uint64_t> head_{0};  // next slot the writer reads
    std::atomic<std::uint64_t> tail_{0};  // next slot the reporter fills
    std::deque<Event> overflow_;          // reporter only: waiting for room in the ring
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> flushAsked_{0};  // ring position a flush waits for
    std::atomic<std::uint64_t> flushedTo_{0};   // ring position written and synced
    std::atomic<bool> stop_{false};
    std::atomic<bool> hasError_{false};
    std::atomic<bool> sleeping_{false};     // the writer is in (or on its way into) its long sleep
    std::atomic<std::uint32_t> signal_{0};  // bumped to wake it from there
    std::atomic<std::uint64_t> wakeups_{0};
    std::mutex mutex_;  // guards error_, the linger and the flush wait; never taken by Append
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::string error_;
    int fd_ = -1;
    double retryOpenAt_ = 0;
    std::uint64_t lost_ = 0;
    std::thread thread_;
};

/// What a reader finds in an event file.
struct EventFileContents {
    std::vector<Event> events;  ///< every whole event, in file order
    std::size_t skipped = 0;    ///< lines that are not whole events (a torn last line, say)
    bool opened = false;        ///< the file could be read at all
};

/// Reads the event file at `path`.
[[nodiscard]] EventFileContents ReadEventFile(const std::string& path);

}  // namespace sdk
