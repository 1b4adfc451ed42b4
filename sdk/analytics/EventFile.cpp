#include "sdk/analytics/EventFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace sdk {
namespace {

constexpr std::uint64_t kMask = EventFileWriter::kRingSize - 1;
static_assert((EventFileWriter::kRingSize & kMask) == 0, "the ring size is a power of two");
// After a batch, the writer waits this long for more before it sleeps until woken.
constexpr auto kLinger = std::chrono::milliseconds(20);

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EventFileWriter::EventFileWriter(std::string path)
    : path_(std::move(path)), ring_(std::make_unique<Event[]>(kRingSize)) {
    thread_ = std::thread([this] {
#ifdef __linux__
        pthread_setname_np(pthread_self(), "event-file");  // as the performance figures name it
#endif
        Run();
    });
}

EventFileWriter::~EventFileWriter() {
    // Whatever waits in the reporter's list goes into the ring first, however long that takes.
    while (!overflow_.empty()) {
        MoveOverflowIntoRing();
        if (!overflow_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    flushAsked_.store(tail_.load(std::memory_order_relaxed), std::memory_order_release);
    stop_.store(true, std::memory_order_seq_cst);
    Wake();
    thread_.join();
    if (fd_ >= 0) close(fd_);
}

void EventFileWriter::MoveOverflowIntoRing() {
    std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    bool moved = false;
    while (!overflow_.empty() && tail - head < kRingSize) {
        ring_[tail & kMask] = std::move(overflow_.front());
        overflow_.pop_front();  // taken from the front: the rest stay where they are
        ++tail;
        moved = true;
    }
    if (!moved) return;
    tail_.store(tail, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst)) WakeFromSleep();
}

// Work the writer has: events in the ring, a flush asked for, or its end.
bool EventFileWriter::HasWork() const {
    return stop_.load(std::memory_order_seq_cst) ||
           head_.load(std::memory_order_relaxed) != tail_.load(std::memory_order_seq_cst) ||
           flushAsked_.load(std::memory_order_seq_cst) > flushedTo_.load(std::memory_order_relaxed);
}

// Wakes the writer from its long sleep: the reporter's side, with no lock.
void EventFileWriter::WakeFromSleep() {
    signal_.fetch_add(1, std::memory_order_seq_cst);
    signal_.notify_one();
}

// Wakes the writer from its linger or its long sleep (a flush, the end). The mutex is taken around
// the notice to the linger so that it cannot slip in between the linger's look and its wait.
void EventFileWriter::Wake() {
    WakeFromSleep();
    { std::lock_guard lock(mutex_); }
    wake_.notify_one();
}

void EventFileWriter::Append(Event event) {
    if (!overflow_.empty()) MoveOverflowIntoRing();
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (!overflow_.empty() || tail - head_.load(std::memory_order_acquire) >= kRingSize) {
        overflow_.push_back(std::move(event));  // keeps the order: the ring is full
        return;
    }
    ring_[tail & kMask] = std::move(event);
    // Sequentially consistent, as is the writer's going to sleep: either the writer sees this
    // event before it sleeps, or this sees it asleep and wakes it.
    tail_.store(tail + 1, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst)) WakeFromSleep();
}

bool EventFileWriter::Flush(double timeoutSeconds) {
    const double until = SteadySeconds() + timeoutSeconds;
    while (!overflow_.empty()) {
        MoveOverflowIntoRing();
        if (overflow_.empty()) break;
        if (SteadySeconds() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::uint64_t target = tail_.load(std::memory_order_relaxed);
    flushAsked_.store(target, std::memory_order_seq_cst);
    Wake();
    std::unique_lock lock(mutex_);
    return flushed_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, until - SteadySeconds())),
                             [&] { return flushedTo_.load(std::memory_order_acquire) >= target; });
}

std::string EventFileWriter::TakeError() {
    // The flag spares the reporter the mutex in the usual case that there is no new error.
    if (!hasError_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(mutex_);
    hasError_.store(false, std::memory_order_relaxed);
    return std::exchange(error_, {});
}

bool EventFileWriter::OpenFile() {
    if (fd_ >= 0) return true;
    // After a failed open, further batches don't try again for 5 seconds.
    if (SteadySeconds() < retryOpenAt_) return false;
    // Read and write: the last byte is looked at below.
    int fd = open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        retryOpenAt_ = SteadySeconds() + 5;
        std::lock_guard lock(mutex_);
        error_ += (error_.empty() ? "" : "; ") + ("cannot open the event file " + path_ + ": " + why);
        hasError_.store(true, std::memory_order_release);
        return false;
    }
    // A line torn by a crash is ended here, so that the next event starts a line of its own.
    struct stat st {};
    // An empty file has no last byte, and its offset would be -1, so it is left alone.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            const char nl = '\n';
            if (write(fd, &nl, 1) != 1) {
                // Reported below by the first batch that cannot be written either.
            }
        }
    }
    fd_ = fd;
    return true;
}

void EventFileWriter::WriteBatch(std::string& buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = write(fd_, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            std::lock_guard lock(mutex_);
            error_ = "writing the event file " + path_ + " failed: " + why;
            hasError_.store(true, std::memory_order_release);
            break;
        }
        // write may take only part of the buffer: after 60 of 100 bytes, the next round sends the
        // remaining 40.
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
}

void EventFileWriter::Run() {
    std::string buffer;
    for (;;) {
        const bool stopping = stop_.load(std::memory_order_acquire);
        const std::uint64_t asked = flushAsked_.load(std::memory_order_acquire);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        std::uint64_t head = head_.load(std::memory_order_relaxed);
        const bool batch = head != tail;
        if (batch) {
            const bool open = OpenFile();
            std::uint64_t lines = 0;
            for (; head != tail; ++head) {
                Event& e = ring_[head & kMask];
                if (open) {
                    AppendEventLine(e, buffer);
                    buffer.push_back('\n');
                    ++lines;
                } else {
                    ++lost_;
                }
                e = Event{};  // its text is freed here, not on the reporting thread
                if (buffer.size() >= (1u << 16)) WriteBatch(buffer);
            }
            head_.store(head, std::memory_order_release);
            if (open) {
                WriteBatch(buffer);
                written_.fetch_add(lines, std::memory_order_acq_rel);
            }
        }
        if (asked > flushedTo_.load(std::memory_order_relaxed) && head >= asked) {
            if (fd_ >= 0) fdatasync(fd_);
            {
                std::lock_guard lock(mutex_);
                if (lost_ > 0) {
                    error_ += (error_.empty() ? "" : "; ") + std::to_string(lost_) +
                              " event(s) could not be written to " + path_;
                    hasError_.store(true, std::memory_order_release);
                    lost_ = 0;
                }
                flushedTo_.store(asked, std::memory_order_release);
            }
            flushed_.notify_all();
        }
        if (stopping && head == tail_.load(std::memory_order_acquire)) return;
        if (batch) {
            // Events come in bursts: wait a little for the rest of this one (a flush or the end
            // cuts it short) rather than wake again for each.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kLinger, [&] {
                return stop_.load(std::memory_order_acquire) ||
                       flushAsked_.load(std::memory_order_acquire) >
                           flushedTo_.load(std::memory_order_relaxed);
            });
            wakeups_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        // Nothing to do: sleep until woken. `sleeping_` is set before the last look, so an event
        // handed over after that look finds it set and wakes this wait.
        const std::uint32_t seen = signal_.load(std::memory_order_seq_cst);
        sleeping_.store(true, std::memory_order_seq_cst);
        if (!HasWork()) signal_.wait(seen, std::memory_order_seq_cst);
        sleeping_.store(false, std::memory_order_seq_cst);
        wakeups_.fetch_add(1, std::memory_order_relaxed);
    }
}

EventFileContents ReadEventFile(const std::string& path) {
    EventFileContents out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    out.opened = true;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        // The last line may lack its line break; it is still tried as an event, and start then
        // passes the end of the text and stops the loop.
        if (end == std::string::npos) end = all.size();
        std::string_view line(all.data() + start, end - start);
        // Empty lines count neither as events nor as skipped.
        if (!line.empty()) {
            if (auto e = ParseEventLine(line)) {
                out.events.push_back(std::move(*e));
            } else {
                ++out.skipped;
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace sdk
