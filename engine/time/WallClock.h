// The wall clock: UTC time and the local standard-time offset, replaceable for tests.
#pragma once

namespace engine {

class WallClock {
  public:
    virtual ~WallClock() = default;
    /// Seconds since 1970-01-01 00:00 UTC, with fractions.
    [[nodiscard]] virtual double UtcSeconds() const = 0;
    /// The local time zone's standard (no daylight saving) offset from UTC, in seconds east.
    [[nodiscard]] virtual int StandardOffsetSeconds() const = 0;
};

/// The machine's clock and time zone. The zone's offset is read from the system (which may
/// look at the zone file) on first use and then at most once every kZoneCheckSeconds, so that
/// asking for the local time every frame costs no I/O; a zone changed while the game runs (a
/// player who travels) shows within that time.
class SystemClock final : public WallClock {
  public:
    static constexpr double kZoneCheckSeconds = 60;
    [[nodiscard]] double UtcSeconds() const override;
    [[nodiscard]] int StandardOffsetSeconds() const override;

  private:
    mutable int offset_ = 0;
    mutable double offsetReadAt_ = 0;  // steady-clock seconds
    mutable bool offsetRead_ = false;
};

/// A clock that only moves when told; tests and the headless driver use it.
class ManualClock final : public WallClock {
  public:
    explicit ManualClock(double utcSeconds = 0, int offsetSeconds = 0)
        : start_(utcSeconds), offset_(offsetSeconds) {}
    [[nodiscard]] double UtcSeconds() const override { return start_ + elapsed_; }
    [[nodiscard]] int StandardOffsetSeconds() const override { return offset_; }
    void Set(double utcSeconds) {
        start_ = utcSeconds;
        elapsed_ = 0;
    }
    void Advance(double seconds) { elapsed_ += seconds; }
    void SetOffset(int seconds) { offset_ = seconds; }

  private:
    // Frame steps are summed apart from the large start value, so that thousands of 1/60 s steps
    // do not each lose the bits a 1.7e9 double cannot hold.
    double start_;
    double elapsed_ = 0;
    int offset_;
};

}  // namespace engine
