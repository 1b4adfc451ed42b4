// Where the analytics, attribution and social stand-ins send their events: a memory sink that
// tests and the driver read, and the event file (EventFile.h) when one is set.
//
// Reporting runs on the main thread and never waits: the memory sink keeps the most recent
// kMemoryLimit events (older ones are dropped and counted), and the file sink only hands the event
// to its writer thread. The file is synced when the app goes to the background and when it quits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RingBuffer.h"
#include "sdk/SdkComponent.h"
#include "sdk/analytics/Event.h"
#include "sdk/analytics/EventFile.h"

namespace sdk {

class EventLog final : public SdkComponent<EventLog> {
    ENGINE_COMPONENT(EventLog)

  public:
    /// Events the memory sink keeps.
    static constexpr std::size_t kMemoryLimit = 4096;
    /// How long a flush waits for the writer at most.
    static constexpr double kFlushSeconds = 2.0;

    /// Makes the memory sink's slots and touches each once, so that the sink's memory is taken
    /// (and resident) from the start rather than growing over the first kMemoryLimit events.
    EventLog();
    ~EventLog() override;

    /// When set, sees every event as it is reported, before the sinks (the browser build shows
    /// them on the page's console).
    static inline std::function<void(const Event&)> echo;

    /// Sends `event` to every sink, in the order reported. An event of the game's usual size (short
    /// names and texts, its parameters held inline) allocates nothing here: the memory sink copies
    /// it into a slot made once and the file sink moves it into the writer's ring. Parameters the
    /// event refused for want of room are logged as a warning.
    void Report(Event event);

    /// The events in memory, oldest first.
    [[nodiscard]] const engine::RingBuffer<Event>& Recorded() const { return memory_; }
    /// Returns the events in memory and forgets them (and the count of dropped ones).
    std::vector<Event> Take();
    /// Forgets the events in memory.
    void Clear();
    /// Events the memory sink dropped, oldest first, since the last Take or Clear.
    [[nodiscard]] std::uint64_t Dropped() const { return dropped_; }
    /// Switches the memory sink on (the default) or off.
    void SetMemorySink(bool on);

    /// Writes events to the file at `path` from now on (empty: no file). The writer of an earlier
    /// file flushes and stops first.
    void SetFile(const std::string& path);
    /// The event file in use, empty when none.
    [[nodiscard]] std::string FilePath() const;
    /// Waits until every event reported is written and synced (at most kFlushSeconds); true when
    /// it is, or when there is no file.
    bool Flush();

  protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void ReportWriterError();

    engine::RingBuffer<Event> memory_{kMemoryLimit};
    std::uint64_t dropped_ = 0;
    bool memoryOn_ = true;
    std::unique_ptr<EventFileWriter> file_;
};

}  // namespace sdk
