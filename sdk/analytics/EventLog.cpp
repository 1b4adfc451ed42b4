/*
 * Passes each reported event to the echo hook, then to a bounded memory ring and, when a path is
 * set, to a file writer. Errors from the writer are picked up after an append or a flush and go to
 * the engine's log. Pausing, quitting and destroying the component lead to Flush, which gives the
 * writer a bounded time to catch up.
 */
#include "sdk/analytics/EventLog.h"

#include <string>

#include "engine/core/Log.h"

namespace sdk {

EventLog::EventLog() {
    for (std::size_t i = 0; i < kMemoryLimit; ++i) memory_.push_back(Event{});
    memory_.clear();
}

EventLog::~EventLog() = default;

void EventLog::Report(Event event) {
    if (const std::size_t refused = event.parameters.Refused(); refused > 0)
        engine::LogWarning("the event " + event.name + " was sent with " + std::to_string(refused) +
                           " parameter(s) more than an event holds (" +
                           std::to_string(ParameterList::kCapacity) + "); they were left out");
    if (echo) echo(event);
    if (file_) {
        // Copied, not moved, because the file sink still needs the event; a true result means the
        // full ring gave up an event.
        if (memoryOn_ && memory_.push_back(event)) ++dropped_;
        file_->Append(std::move(event));
        ReportWriterError();
        return;
    }
    if (memoryOn_ && memory_.push_back(std::move(event))) ++dropped_;
}

std::vector<Event> EventLog::Take() {
    dropped_ = 0;
    return memory_.drain();
}

void EventLog::Clear() {
    memory_.clear();
    dropped_ = 0;
}

void EventLog::SetMemorySink(bool on) {
    memoryOn_ = on;
    if (!on) Clear();
}

void EventLog::SetFile(const std::string& path) {
    if (file_) {
        file_->Flush(kFlushSeconds);
        // The writer holds its own error text, so it is taken before the reset destroys the
        // writer.
        ReportWriterError();
        file_.reset();
    }
    if (!path.empty()) file_ = std::make_unique<EventFileWriter>(path);
}

std::string EventLog::FilePath() const {
    return file_ ? file_->Path() : std::string();
}

bool EventLog::Flush() {
    if (!file_) return true;
    const bool done = file_->Flush(kFlushSeconds);
    if (!done) engine::LogWarning("the event file " + file_->Path() + " was not synced in time");
    ReportWriterError();
    return done;
}

// Needs file_ to be set; the callers check that first.
void EventLog::ReportWriterError() {
    if (std::string error = file_->TakeError(); !error.empty()) engine::LogError(error);
}

void EventLog::OnApplicationPause(bool paused) {
    if (paused) Flush();
}

void EventLog::OnApplicationQuit() {
    Flush();
}

void EventLog::OnDestroy() {
    if (file_) {
        Flush();
        file_.reset();
    }
    SdkComponent::OnDestroy();
}

}  // namespace sdk
