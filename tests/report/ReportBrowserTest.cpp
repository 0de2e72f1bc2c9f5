// The report page in a real browser: Debian's chromium, headless, renders it to a screenshot
// and to a PDF. The picture is not blank, the histogram shows one bar per bin (counted in the
// pixels and in the browser's own DOM) and the page prints on A4 sheets, one period's on two at
// most. Two periods compared: both distributions, both histograms, the heat maps and the marks
// as the browser reads them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "report/ReportHtml.h"
#include "report/TrafficReport.h"
#include "tests/support/FileContent.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::TempFolder;

constexpr int kBrowserSeconds = 90;
constexpr QRgb kBarColour = 0xff3b6fb6;  // the histogram's bars (svg .bar in the page's style)

std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(folder) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return {};
}

class ReportBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
    const auto version = RunProgram(chromium_, {"--version"}, kBrowserSeconds);
    if (version.exitCode != 0) {
      GTEST_SKIP() << "chromium cannot run here: " << version.err;
    }
  }
  // chromium headless on the page, with a fresh profile and nothing from the network.
  test::ProgramRun Browser(std::vector<std::string> args, const fs::path& page) {
    std::vector<std::string> all{
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--user-data-dir=" + (folder_ / ("profile" + std::to_string(runs_++))).string()};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("file://" + page.string());
    return RunProgram(chromium_, all, kBrowserSeconds);
  }

  std::string chromium_;
  TempFolder folder_{"kestro-report-browser"};
  int runs_ = 0;
};

// Runs of the bar colour along one row of pixels: the bars that row crosses.
int BarsAcross(const QImage& image, int y) {
  int bars = 0;
  bool inBar = false;
  for (int x = 0; x < image.width(); ++x) {
    const bool bar = image.pixel(x, y) == kBarColour;
    bars += bar && !inBar ? 1 : 0;
    inBar = bar;
  }
  return bars;
}

// The page count of a PDF as chromium writes it (its page tree's /Count).
int PdfPages(const std::string& pdf) {
  std::smatch count;
  if (!std::regex_search(pdf, count, std::regex(R"(/Type /Pages[^>]*/Count (\d+))")) &&
      !std::regex_search(pdf, count, std::regex(R"(/Count (\d+))")))
    return 0;
  return std::stoi(count[1]);
}

std::ptrdiff_t Occurrences(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
}

TEST_F(ReportBrowser, RendersWithOneBarPerBinAndPrintsOnA4) {
  // Five vehicles at each of 20, 25, ... 60: nine bins of 5, none empty. The marks fall on
  // bin edges (limit 30; the 85th percentile is rank 39 of 45, 55), so no mark cuts a bar in
  // two where the pixels are counted.
  std::string csv = "Date,Time,Speed,Limit,Direction\r\n";
  for (int speed = 20; speed <= 60; speed += 5) {
    for (int i = 0; i < 5; ++i) {
      csv += "2026-11-01," + std::to_string((speed + i) % 24) + ":00:00," + std::to_string(speed) +
             ",30," + (i % 2 ? "O" : "S") + "\r\n";
    }
  }
  fs::create_directory(folder_ / "data");
  std::ofstream(folder_ / "data" / "DAT00001.CSV", std::ios::binary) << csv;
  const ReportResult result = BuildTrafficReport({folder_ / "data"}, {});
  ASSERT_TRUE(result.report) << result.refusal;
  ASSERT_EQ(result.report->all.histogram.size(), 9u);
  ASSERT_EQ(result.report->all.p85, 5500);
  const fs::path page = folder_ / "report.html";
  ASSERT_EQ(WriteReportHtml(*result.report, page), "");

  // A4 at 96 pixels per inch, twice as fine, so the gap between two bars is whole pixels.
  const fs::path png = folder_ / "report.png";
  const auto shot = Browser({"--window-size=794,1123", "--force-device-scale-factor=2",
                             "--hide-scrollbars", "--screenshot=" + png.string()},
                            page);
  ASSERT_TRUE(fs::exists(png)) << shot.err;
  QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  image = image.convertToFormat(QImage::Format_RGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
  }
  EXPECT_GT(inked, 1000) << "the page looks blank";
  // The lowest row of bar colour lies just above the histogram's axis: every bar crosses it.
  int lowest = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width() && lowest != y; ++x) {
      if (image.pixel(x, y) == kBarColour) lowest = y;
    }
  }
  ASSERT_GE(lowest, 0) << "no bar drawn";
  EXPECT_EQ(BarsAcross(image, lowest - 2), 9);
  if (const char* keep = std::getenv("KESTRO_REPORT_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  // The browser's own reading of the page: one histogram rect per bin.
  const auto dom = Browser({"--dump-dom"}, page);
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  const std::regex bar(R"(<rect class="bar")");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.out.begin(), dom.out.end(), bar),
                          std::sregex_iterator()),
            9);

  // Printed: A4 (595 x 842 points), the speeds, hours and days of one period on two pages.
  const fs::path pdf = folder_ / "report.pdf";
  const auto print = Browser({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()}, page);
  ASSERT_TRUE(fs::exists(pdf)) << print.err;
  const std::string text = test::ReadLocalText(pdf);
  EXPECT_GE(PdfPages(text), 1);
  EXPECT_LE(PdfPages(text), 2);
  EXPECT_NE(text.find("/MediaBox [0 0 594.9"), std::string::npos) << "not A4";
}

TEST_F(ReportBrowser, TwoPeriodsDrawnOverEachOtherSideBySideAndAsHeatMaps) {
  // Before: 40 vehicles at 40..59 on 2026-11-02; after: 20 (too few) at 30..49 on 2026-11-09
  // and 10. Bins of 5: four each, six in all; hours 0..19 before, 0..9 after.
  std::string csv = "Date,Time,Speed,Limit\r\n";
  for (int i = 0; i < 40; ++i) {
    csv += "2026-11-02," + std::to_string(i % 20) + ":00:00," + std::to_string(40 + i % 20) +
           ",50\r\n";
  }
  for (int i = 0; i < 20; ++i) {
    csv += "2026-11-" + std::string(i % 2 ? "09" : "10") + "," + std::to_string(i % 10) +
           ":00:00," + std::to_string(30 + i) + ",50\r\n";
  }
  fs::create_directory(folder_ / "two");
  std::ofstream(folder_ / "two" / "DAT00001.CSV", std::ios::binary) << csv;
  ReportOptions options;
  options.read.split = 20261105;
  const ReportResult result = BuildTrafficReport({folder_ / "two"}, options);
  ASSERT_TRUE(result.report && result.report->comparison) << result.refusal;
  const fs::path page = folder_ / "two.html";
  ASSERT_EQ(WriteReportHtml(*result.report, page), "");

  const auto dom = Browser({"--dump-dom"}, page);
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  EXPECT_EQ(Occurrences(dom.out, "<script"), 0);
  // A line a period: the cumulative shares, the 85th percentile and the share over per hour.
  EXPECT_EQ(Occurrences(dom.out, R"(<polyline class="line before")"), 3);
  EXPECT_EQ(Occurrences(dom.out, R"(<polyline class="line after")"), 3);
  // Both 85th percentiles marked: rank 34 of 40 (56) and rank 17 of 20 (46).
  EXPECT_EQ(Occurrences(dom.out, R"(<text class="marker p85 before"[^>]*>85% before 56<)"), 1);
  EXPECT_EQ(Occurrences(dom.out, R"(<text class="marker p85 after"[^>]*>85% after 46<)"), 1);
  // The histograms side by side: a bar per bin of each period.
  EXPECT_EQ(Occurrences(dom.out, R"(<rect class="bar before")"), 4);
  EXPECT_EQ(Occurrences(dom.out, R"(<rect class="bar after")"), 4);
  // The heat maps on one scale: 24 hours by the six bins of both periods, twice.
  EXPECT_EQ(Occurrences(dom.out, R"(<rect class="cell")"), 2 * 24 * 6);
  // The after period rests on 20 vehicles: its figures and the changes are marked, and noted
  // under the change table and under the days of the week (all 60 vehicles are not marked).
  EXPECT_GT(Occurrences(dom.out, R"(<sup class="few">)"), 0);
  EXPECT_EQ(Occurrences(dom.out, "from fewer than 30 vehicles"), 2);

  const fs::path png = folder_ / "two.png";
  Browser({"--window-size=794,1123", "--hide-scrollbars", "--screenshot=" + png.string()}, page);
  QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  int before = 0, after = 0;  // the two lines' and bars' colours, in the first screen
  image = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      before += image.pixel(x, y) == 0xffd35400 || image.pixel(x, y) == 0xffe59866 ? 1 : 0;
      after += image.pixel(x, y) == 0xff1f618d || image.pixel(x, y) == 0xff5d8fbf ? 1 : 0;
    }
  }
  EXPECT_GT(before, 500);
  EXPECT_GT(after, 500);
  if (const char* keep = std::getenv("KESTRO_REPORT_COMPARISON_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  const fs::path pdf = folder_ / "two.pdf";
  const auto print = Browser({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()}, page);
  ASSERT_TRUE(fs::exists(pdf)) << print.err;
  const std::string text = test::ReadLocalText(pdf);
  EXPECT_GE(PdfPages(text), 1);
  EXPECT_NE(text.find("/MediaBox [0 0 594.9"), std::string::npos) << "not A4";
}

}  // namespace
}  // namespace kestro
