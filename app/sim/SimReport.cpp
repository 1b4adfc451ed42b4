/*
 * Formats per-level tallies as a fixed-width table, as CSV and as an SVG chart of win rates, and
 * writes text to a file. The three report functions only build strings from the tallies, in the
 * order given, and share the same per-play averages. File access is confined to WriteTextFile,
 * which reports failure through its result and an error text.
 */
#include "app/sim/SimReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace fruitcup {
namespace {

// A level with no plays yields 0 instead of a division by zero; 3 wins in 4 plays yield 0.75.
double PerPlay(double total, int plays) {
    return plays > 0 ? total / plays : 0.0;
}

// `text` with the characters that mean something in XML written as entities.
std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The loop reads only the input, so the ampersand of an entity already written is not
        // escaped a second time. Double quotes are replaced too, which lets the result stand
        // inside a quoted attribute.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

double LevelTally::WinRate() const {
    return PerPlay(wins, plays);
}

double LevelTally::MeanSeconds() const {
    return PerPlay(seconds, plays);
}

double LevelTally::MeanTaps() const {
    return PerPlay(taps, plays);
}

std::string ReportTable(const std::vector<LevelTally>& levels) {
    std::string out;
    // Reused for each row; snprintf cuts a row that would not fit instead of writing past the end.
    char line[256];
    // The column widths must match the row format below. "win rate" takes 9 because a row prints 8
    // characters and a percent sign.
    std::snprintf(line, sizeof line, "%6s %7s %6s %6s %6s %9s %6s %8s %7s\n", "level", "orders", "kinds",
                  "plays", "wins", "win rate", "stuck", "seconds", "taps");
    out += line;
    for (const LevelTally& t : levels) {
        std::snprintf(line, sizeof line, "%6d %7d %6d %6d %6d %8.1f%% %6d %8.1f %7.1f%s\n", t.level, t.orders,
                      t.kinds, t.plays, t.wins, 100.0 * t.WinRate(), t.stuck, t.MeanSeconds(), t.MeanTaps(),
                      t.refused > 0 ? "  (cannot be built)" : "");
        out += line;
    }
    return out;
}

// Here win_rate is a fraction, not a percentage, in the stream's default six significant digits: 1
// win in 3 is written as 0.333333. The header names must stay in step with the order of the
// values.
std::string ReportCsv(const std::vector<LevelTally>& levels) {
    std::ostringstream o;
    o << "level,orders,kinds,hard,plays,wins,win_rate,losses,stuck,refused,mean_seconds,mean_taps\n";
    for (const LevelTally& t : levels)
        o << t.level << ',' << t.orders << ',' << t.kinds << ',' << (t.hard ? 1 : 0) << ',' << t.plays << ','
          << t.wins << ',' << t.WinRate() << ',' << t.losses << ',' << t.stuck << ',' << t.refused << ','
          << t.MeanSeconds() << ',' << t.MeanTaps() << '\n';
    return o.str();
}

std::string ReportChart(const std::vector<LevelTally>& levels, const std::string& title) {
    const double w = 960, h = 420, left = 60, right = 20, top = 50, bottom = 50;
    // The margins leave a plot 880 wide and 320 high.
    const double plotW = w - left - right, plotH = h - top - bottom;
    const std::size_t n = levels.size();
    // Spreads the levels evenly by index, not by level number. Five levels stand 220 apart, from
    // 60 to 940; a single level goes to the middle at 500, which also avoids dividing by n - 1 =
    // 0.
    auto x = [&](std::size_t i) {
        return left + (n > 1 ? plotW * static_cast<double>(i) / static_cast<double>(n - 1) : plotW / 2);
    };
    // SVG y grows downwards, so the rate is inverted: 1 maps to 50, 0.5 to 210 and 0 to 370.
    auto y = [&](double rate) { return top + plotH * (1 - rate); };
    // As wide as one step between levels, so the shading of neighbouring hard levels joins up
    // without a gap.
    const double band = n > 1 ? plotW / static_cast<double>(n - 1) : plotW;
    std::ostringstream o;
    // Fixed notation with one decimal applies to every double written below, coordinates and
    // percentages alike; integers are unaffected.
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << ' ' << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    o << "<text x=\"" << w / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" << XmlText(title)
      << "</text>\n";
    // SVG paints in document order, so the shading comes before the grid, line and dots that must
    // show on top of it.
    for (std::size_t i = 0; i < n; ++i)
        if (levels[i].hard)
            o << "<rect x=\"" << x(i) - band / 2 << "\" y=\"" << top << "\" width=\"" << band
              << "\" height=\"" << plotH << "\" fill=\"#fde2e2\"/>\n";
    // Five grid lines, at 0, 25, 50, 75 and 100 percent.
    for (int t = 0; t <= 4; ++t) {
        const double r = t / 4.0;
        o << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(r) << "\" y2=\"" << y(r)
          << "\" stroke=\"#ddd\"/>\n";
        o << "<text x=\"" << left - 6 << "\" y=\"" << y(r) + 4 << "\" text-anchor=\"end\">" << t * 25
          << "%</text>\n";
    }
    // Up to 40 levels are all labelled; beyond that only level numbers divisible by 5 are, to keep
    // labels from crowding.
    for (std::size_t i = 0; i < n; ++i)
        if (n <= 40 || levels[i].level % 5 == 0)
            o << "<text x=\"" << x(i) << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">"
              << levels[i].level << "</text>\n";
    o << "<text x=\"" << left + plotW / 2 << "\" y=\"" << h - 8 << "\" text-anchor=\"middle\">level</text>\n";
    o << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 16 "
      << top + plotH / 2 << ")\">win rate</text>\n";
    o << "<polyline fill=\"none\" stroke=\"#2a6fdb\" stroke-width=\"2\" points=\"";
    for (std::size_t i = 0; i < n; ++i) o << x(i) << ',' << y(levels[i].WinRate()) << ' ';
    o << "\"/>\n";
    // Drawn after the line so the dots cover it. Browsers show the nested title as a tooltip with
    // the exact rate.
    for (std::size_t i = 0; i < n; ++i) {
        const LevelTally& t = levels[i];
        o << "<circle cx=\"" << x(i) << "\" cy=\"" << y(t.WinRate()) << "\" r=\"" << (t.hard ? 5 : 3)
          << "\" fill=\"" << (t.hard ? "#d62728" : "#2a6fdb") << "\"><title>level " << t.level << ": "
          << 100 * t.WinRate() << "% won" << (t.hard ? " (hard)" : "") << "</title></circle>\n";
    }
    o << "<circle cx=\"" << left + 10 << "\" cy=\"" << top - 12 << "\" r=\"5\" fill=\"#d62728\"/><text x=\""
      << left + 20 << "\" y=\"" << top - 8 << "\">hard level</text>\n";
    o << "</svg>\n";
    return o.str();
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    // Mode "wb" empties an existing file and keeps newlines as they are on every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved now because fclose may change errno.
    const int writeErrno = errno;
    // A full disk may show only when the buffered rest is flushed at close.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // If the write succeeded, the close failed and errno is its own; otherwise the saved value
        // names the cause.
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace fruitcup
