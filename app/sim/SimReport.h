// The simulator's report: what the plays of each level came to, as the table printed at the end
// of a run, as CSV and as an SVG chart of the win rate per level (hard levels marked).
#pragma once

#include <string>
#include <vector>

namespace fruitcup {

/// What a run's plays of one level came to.
struct LevelTally {
    int level = 0;
    int orders = 0;     ///< the level's orders in the level table
    int kinds = 0;      ///< the level's fruit kinds in the level table
    bool hard = false;  ///< a hard level (its number of orders says so)
    int plays = 0, wins = 0, losses = 0, stuck = 0, refused = 0;
    double seconds = 0;  ///< play time summed over the plays
    double taps = 0;     ///< taps summed over the plays

    /// Wins per play; 0 without plays.
    [[nodiscard]] double WinRate() const;
    /// Play time per play; 0 without plays.
    [[nodiscard]] double MeanSeconds() const;
    /// Taps per play; 0 without plays.
    [[nodiscard]] double MeanTaps() const;
};

/// The table: a header line, then one line per level, in the order given; a level that could not
/// be built says so at the end of its line.
[[nodiscard]] std::string ReportTable(const std::vector<LevelTally>& levels);

/// The CSV: a header line ("level,orders,kinds,hard,plays,...") and one line per level.
[[nodiscard]] std::string ReportCsv(const std::vector<LevelTally>& levels);

/// An SVG picture: the win rate per level as a line, hard levels as red dots on a pink band, with
/// `title` above.
[[nodiscard]] std::string ReportChart(const std::vector<LevelTally>& levels, const std::string& title);

/// Writes `text` to the file `path`, replacing it. False, with `error` saying why, when the file
/// cannot be opened or not all of it was written.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace fruitcup
