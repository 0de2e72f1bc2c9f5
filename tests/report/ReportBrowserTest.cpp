// The report page in a real browser: Debian's chromium, headless, renders it to a screenshot
// and to a PDF. The picture is not blank, the histogram shows one bar per bin (counted in the
// pixels and in the browser's own DOM) and the page prints on one A4 sheet.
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

TEST_F(ReportBrowser, RendersWithOneBarPerBinAndPrintsOnOneA4Page) {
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

  // Printed: one page, A4 (595 x 842 points).
  const fs::path pdf = folder_ / "report.pdf";
  const auto print = Browser({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()}, page);
  ASSERT_TRUE(fs::exists(pdf)) << print.err;
  const std::string text = test::ReadLocalText(pdf);
  EXPECT_NE(text.find("/Count 1\n"), std::string::npos) << "more than one page";
  EXPECT_NE(text.find("/MediaBox [0 0 594.9"), std::string::npos) << "not A4";
}

}  // namespace
}  // namespace kestro
