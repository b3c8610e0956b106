/*
 * Draws the outcome of many simulated runs as one SVG page and writes it to a file.
 * SimulationChartSvg goes through the level summaries twice, first for the win rate bars and then
 * for a grid of small plots, and joins the single runs to their level by level number. Elements
 * are painted in the order they are written, so later ones cover earlier ones. WinRateInterval
 * stands apart from the drawing: it gives the bounds of a win rate, while the chart takes its
 * bounds from the summaries.
 */
#include "game/LevelTools/SimulationChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr double kWidth = 1200;
constexpr double kMargin = 60;
// The curve at the top.
constexpr double kCurveTop = 70, kCurveHeight = 260;
// One small plot per level below it.
constexpr int kColumns = 8;
constexpr double kPanelHeight = 150, kPanelGap = 14;
// The squad size at the top edge of a small plot; larger squads are drawn along that edge.
constexpr int kMaxMembers = 55;

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Green for a level always won, through yellow at 75%, to red at 50% and less.
std::string RateColour(double rate) {
  // Spreads the rates 0.5 to 1 over 0 to 1. Below the middle only green rises, from 70 to 200;
  // above it only red falls, from 220 to 50. A rate of 0.75 gives t 0.5 and so red 220 with green
  // 200.
  double t = std::clamp((rate - 0.5) * 2, 0.0, 1.0);
  int r = static_cast<int>(std::lround(t < 0.5 ? 220 : 220 - (t - 0.5) * 2 * 170));
  int g = static_cast<int>(std::lround(t < 0.5 ? 70 + t * 2 * 130 : 200));
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, 90);
  return buf;
}

}  // namespace

// The Wilson score interval at 95%. Unlike p plus or minus an error, it keeps some width when all
// runs are won or lost: 10 wins of 10 give a low of about 0.72 and a high of 1. With no runs
// nothing is known, so the interval is 0 to 1, which also avoids a division by zero.
void WinRateInterval(int wins, int runs, double& low, double& high) {
  if (runs <= 0) {
    low = 0;
    high = 1;
    return;
  }
  const double z = 1.96, n = runs, p = wins / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

std::string SimulationChartSvg(const std::vector<LevelSummary>& levels, const std::vector<SimulationOutcome>& outcomes) {
  const int n = static_cast<int>(levels.size());
  // Rounds up, so a partly filled last row gets its space: 9 levels make 2 rows, and the page is
  // 410 + 2 * 164 + 40 = 778 high.
  const int rows = (n + kColumns - 1) / kColumns;
  const double panelsTop = kCurveTop + kCurveHeight + 80;
  const double height = panelsTop + rows * (kPanelHeight + kPanelGap) + 40;
  const double plotWidth = kWidth - 2 * kMargin;
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << Num(height)
    << "\" viewBox=\"0 0 " << kWidth << ' ' << Num(height) << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf6\"/>\n";
  int totalRuns = 0;
  // The largest run count of any level, or 0 when there are no levels.
  for (const LevelSummary& l : levels) totalRuns = std::max(totalRuns, l.runs);
  o << "<text x=\"" << kMargin << "\" y=\"36\" font-size=\"22\" font-weight=\"bold\" fill=\"#333\">"
    << "Autoplay win rate per level (" << totalRuns << " seeds each)</text>\n";

  // The curve: a bar per level, its 95% interval, and the target bands.
  const double barW = n > 0 ? plotWidth / n : plotWidth;
  // In SVG y grows downwards, so the rate is turned over: 1 lies at y 70, 0.75 at 135 and 0 at
  // 330.
  auto yOf = [&](double rate) { return kCurveTop + kCurveHeight * (1 - rate); };
  o << "<rect x=\"" << kMargin << "\" y=\"" << Num(yOf(1)) << "\" width=\"" << Num(plotWidth) << "\" height=\""
    << Num(kCurveHeight) << "\" fill=\"#ffffff\" stroke=\"#ccc\"/>\n";
  for (int pct = 0; pct <= 100; pct += 25) {
    o << "<text x=\"" << Num(kMargin - 8) << "\" y=\"" << Num(yOf(pct / 100.0) + 4)
      << "\" font-size=\"12\" text-anchor=\"end\" fill=\"#666\">" << pct << "%</text>\n";
  }
  for (int i = 0; i < n; ++i) {
    const LevelSummary& l = levels[i];
    const double x = kMargin + i * barW;
    // Each level has a slot barW wide, and the bar fills the middle 70% of it. With 40 levels a
    // slot is 27 wide and its bar 18.9.
    o << "<rect x=\"" << Num(x + barW * 0.15) << "\" y=\"" << Num(yOf(l.winRate)) << "\" width=\""
      << Num(barW * 0.7) << "\" height=\"" << Num(kCurveHeight * l.winRate) << "\" fill=\"" << RateColour(l.winRate)
      << "\"" << (l.type == 2 ? " stroke=\"#36c\" stroke-width=\"2\"" : "") << "><title>level " << l.level << ": "
      << l.wins << " of " << l.runs << " won</title></rect>\n";
    // Written after the bar and centred on it, so the interval stays visible on top of the fill.
    o << "<line x1=\"" << Num(x + barW / 2) << "\" x2=\"" << Num(x + barW / 2) << "\" y1=\"" << Num(yOf(l.low))
      << "\" y2=\"" << Num(yOf(l.high)) << "\" stroke=\"#333\" stroke-width=\"1.5\"/>\n";
    o << "<text x=\"" << Num(x + barW / 2) << "\" y=\"" << Num(kCurveTop + kCurveHeight + 16)
      << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#444\">" << l.level << "</text>\n";
  }
  // The aims over the bars: at least 95% for the first levels, 75 to 90%
  // for the last ones.
  o << "<rect x=\"" << kMargin << "\" y=\"" << Num(yOf(0.90)) << "\" width=\"" << Num(plotWidth) << "\" height=\""
    << Num(yOf(0.75) - yOf(0.90)) << "\" fill=\"#f0a030\" opacity=\"0.25\"/>\n";
  o << "<line x1=\"" << kMargin << "\" x2=\"" << Num(kMargin + plotWidth) << "\" y1=\"" << Num(yOf(0.95))
    << "\" y2=\"" << Num(yOf(0.95)) << "\" stroke=\"#2a7\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
  o << "<text x=\"" << Num(kMargin + plotWidth + 4) << "\" y=\"" << Num(yOf(0.95) + 4)
    << "\" font-size=\"11\" fill=\"#2a7\">95%</text>\n";
  // 0.825 is the middle of the band from 0.75 to 0.90, which centres the label on it.
  o << "<text x=\"" << Num(kMargin + plotWidth + 4) << "\" y=\"" << Num(yOf(0.825) + 4)
    << "\" font-size=\"11\" fill=\"#a70\">75-90%</text>\n";
  o << "<text x=\"" << Num(kMargin + plotWidth / 2) << "\" y=\"" << Num(kCurveTop + kCurveHeight + 36)
    << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#444\">level (blue outline: diamond level; "
       "line: 95% interval)</text>\n";

  // The squad along the track, a plot per level.
  o << "<text x=\"" << kMargin << "\" y=\"" << Num(panelsTop - 18) << "\" font-size=\"18\" font-weight=\"bold\" fill=\"#333\">"
    << "Squad size along the track (each line one seed; red: lost)</text>\n";
  // Holds pointers into outcomes, which must stay unchanged while the chart is built. Runs keep
  // their order from outcomes, and those of a level that is not in levels are not drawn.
  std::map<int, std::vector<const SimulationOutcome*>> byLevel;
  for (const SimulationOutcome& out : outcomes) byLevel[out.result.level].push_back(&out);
  const double panelW = (plotWidth - (kColumns - 1) * kPanelGap) / kColumns;
  for (int i = 0; i < n; ++i) {
    const LevelSummary& l = levels[i];
    // Fills the grid row by row: level index 9 falls in column 1 of row 1, at x 196.75 and y 574.
    const double px = kMargin + (i % kColumns) * (panelW + kPanelGap);
    const double py = panelsTop + (i / kColumns) * (kPanelHeight + kPanelGap);
    // Leaves 18 above the curves for the label and 6 below them, so the curves get 126 of the 150.
    const double innerTop = py + 18, innerH = kPanelHeight - 24;
    o << "<g>\n<rect x=\"" << Num(px) << "\" y=\"" << Num(py) << "\" width=\"" << Num(panelW) << "\" height=\""
      << Num(kPanelHeight) << "\" rx=\"6\" fill=\"#fff\" stroke=\"" << RateColour(l.winRate) << "\" stroke-width=\"2\"/>\n";
    o << "<text x=\"" << Num(px + 6) << "\" y=\"" << Num(py + 14) << "\" font-size=\"11\" fill=\"#333\">level "
      << l.level << " · " << static_cast<int>(std::lround(l.winRate * 100)) << "%</text>\n";
    // Starts at 1 so that the division by length below cannot be by zero. All runs of a level
    // share the longest track, so the same z falls at the same x in each line.
    float length = 1;
    for (const SimulationOutcome* out : byLevel[l.level]) length = std::max(length, out->result.trackLength);
    for (const SimulationOutcome* out : byLevel[l.level]) {
      // A run that ended before its first sample has no points to draw.
      if (out->result.profile.empty()) continue;
      o << "<polyline fill=\"none\" stroke=\"" << (out->result.win ? "#3a7bd5" : "#d9534f") << "\" stroke-opacity=\""
        << (out->result.win ? "0.35" : "0.8") << "\" stroke-width=\"1.2\" points=\"";
      // Every change of the squad, and a point at least every 20 units.
      const auto& profile = out->result.profile;
      for (size_t k = 0; k < profile.size(); ++k) {
        const SquadSample& s = profile[k];
        // The first and last samples are kept, which also keeps the k - 1 and k + 1 lookups in
        // range. Others go when both neighbours have the same size and the previous sample lies in
        // the same stretch of 20: of unchanged samples at z 16, 18, 20 and 22, the ones at 18 and
        // 22 can go, and 20 stays.
        if (k > 0 && k + 1 < profile.size() && s.members == profile[k - 1].members &&
            s.members == profile[k + 1].members && static_cast<int>(s.z / 20) == static_cast<int>(profile[k - 1].z / 20))
          continue;
        // The clamp holds a squad that runs past the track length, or sits before its start, at
        // the edge of the plot.
        const double fx = std::clamp(static_cast<double>(s.z) / length, 0.0, 1.0);
        const double fy = std::clamp(static_cast<double>(s.members) / kMaxMembers, 0.0, 1.0);
        // In the first plot, z 50 of 200 with 11 members gives fx 0.25 and fy 0.2, which is
        // written as 93,529.
        o << std::lround(px + 4 + fx * (panelW - 8)) << ',' << std::lround(innerTop + innerH * (1 - fy)) << ' ';
      }
      o << "\"/>\n";
    }
    o << "</g>\n";
  }
  o << "</svg>\n";
  return o.str();
}

bool WriteSimulationChart(const std::filesystem::path& file, const std::vector<LevelSummary>& levels,
                          const std::vector<SimulationOutcome>& outcomes, std::string* error) {
  // Replaces an existing file. Missing folders are not created, so a path into one fails at the
  // check below.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  out << SimulationChartSvg(levels, outcomes);
  // Closing writes out what is still buffered, so the check after it also catches an error that
  // shows up only then, such as a full disk.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}
