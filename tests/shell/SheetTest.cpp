/*
 * Checks how the sheet stores configuration blocks and which pages it activates, builds and fills
 * as a result. Four fake pages write to one shared journal, so the order of events across pages
 * can be compared as a single list. SetConfigBlock takes the bytes, their count and a type: 1
 * stores the factory block, 2 the work block and 3 the radar block. The tests then compare the
 * stored bytes, the journal and the active page.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "shell/CMainSheet.h"
#include "shell/SheetPage.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro {
namespace {

using Journal = std::vector<std::string>;

// A page that writes down when it is built, initialised and filled, and which page was active
// at the fill.
class FakePage : public SheetPage {
 public:
  FakePage(const char* caption, const char* className, Journal& journal)
      : SheetPage(0, caption, className), journal_(journal) {}

  void FillFromBlock() override {
    // Asked at the moment of the fill, because a work block activates two pages in turn and the
    // active page seen afterwards would tell nothing about the first.
    const bool active = Sheet()->GetActivePage() == this;
    journal_.push_back("fill " + Name() + (active ? " (active)" : " (not active)"));
  }

 protected:
  void CreateControls(QWidget*) override { journal_.push_back("create " + Name()); }
  void OnInitDialog() override { journal_.push_back("init " + Name()); }

 private:
  std::string Name() const { return RuntimeClassName().toStdString(); }
  // Refers to the fixture's journal, which must outlive the page.
  Journal& journal_;
};

class SheetTest : public ::testing::Test {
 protected:
  SheetTest()
      : sheet_(messages_, "KestroSetup"),
        base_("Base", "CSetupPage", journal_),
        radar_("Radar", "CRadarPage", journal_),
        advanced_("Advanced Setup", "CAdvancedPage", journal_),
        communication_("Communication", "CCommunication", journal_) {
    // The first page added is the active one from the start. Adding does not build a page, so the
    // journal is still empty after this.
    sheet_.AddPage(&base_);
    sheet_.AddPage(&radar_);
    sheet_.AddPage(&advanced_);
    sheet_.AddPage(&communication_);
  }

  template <std::size_t N>
  static std::array<std::uint8_t, N> Numbered(std::uint8_t first) {
    // Values wrap after 255: 82 bytes from 200 run up to 255 and then go on from 0 to 25.
    std::array<std::uint8_t, N> bytes;
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
  }

  RecordingMessageService messages_;
  Journal journal_;
  CMainSheet sheet_;
  // Declared after the sheet so that the pages are destroyed first. A Qt parent deletes the
  // children it still has, and these are members, not heap objects.
  FakePage base_, radar_, advanced_, communication_;
};

TEST_F(SheetTest, FactoryBlockIsStoredAndNoPageChanges) {
  const auto reply = Numbered<30>(1);  // more bytes than the block: only 22 are taken
  sheet_.SetConfigBlock(reply.data(), 22, 1);
  EXPECT_TRUE(
      std::equal(reply.begin(), reply.begin() + 22, sheet_.GetFactoryBlock().bytes.begin()));
  // Base is the active page here, yet it has not even been built: a factory block touches no page.
  EXPECT_EQ(journal_, Journal{});
  EXPECT_EQ(sheet_.GetActivePage(), &base_);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(SheetTest, WorkBlockFillsBaseThenAdvancedEachActiveAtItsFill) {
  const auto block = Numbered<82>(7);
  sheet_.SetConfigBlock(block.data(), 82, 2);
  EXPECT_EQ(sheet_.GetWorkBlock().bytes, block);
  // A page is made active, which builds and initialises it, and is filled after that, so its
  // controls exist when the block's values arrive. Only then does the next page take its turn.
  EXPECT_EQ(journal_,
            (Journal{"create CSetupPage", "init CSetupPage", "fill CSetupPage (active)",
                     "create CAdvancedPage", "init CAdvancedPage", "fill CAdvancedPage (active)"}));
  EXPECT_EQ(sheet_.GetActivePage(), &advanced_);
}

TEST_F(SheetTest, RadarBlockFillsTheRadarPageAndASecondStoreReplacesTheFirstWhole) {
  const auto first = Numbered<10>(1);
  const auto second = Numbered<10>(100);
  sheet_.SetConfigBlock(first.data(), 10, 3);
  EXPECT_EQ(sheet_.GetRadarBlock().bytes, first);
  sheet_.SetConfigBlock(second.data(), 10, 3);
  EXPECT_EQ(sheet_.GetRadarBlock().bytes, second);
  // Built once, filled each time.
  EXPECT_EQ(journal_, (Journal{"create CRadarPage", "init CRadarPage", "fill CRadarPage (active)",
                               "fill CRadarPage (active)"}));
  EXPECT_EQ(sheet_.GetActivePage(), &radar_);
}

TEST_F(SheetTest, TypesZeroAndFourStoreNothingAndChangeNothing) {
  const auto stored = Numbered<82>(50);
  // Fills all three blocks first, so that an unwanted store or clearing would show in any of them.
  sheet_.SetConfigBlock(stored.data(), 22, 1);
  sheet_.SetConfigBlock(stored.data(), 82, 2);
  sheet_.SetConfigBlock(stored.data(), 10, 3);
  // These are copies, so the comparisons below are against the old contents and not against the
  // sheet itself.
  const FactoryBlock factory = sheet_.GetFactoryBlock();
  const WorkBlock work = sheet_.GetWorkBlock();
  const RadarBlock radar = sheet_.GetRadarBlock();
  const Journal before = journal_;
  // Differs from the stored bytes at every position, so even a single overwritten byte is noticed.
  const auto other = Numbered<82>(200);
  for (int type : {0, 4}) {
    sheet_.SetConfigBlock(other.data(), 82, type);
    EXPECT_EQ(sheet_.GetFactoryBlock().bytes, factory.bytes) << type;
    EXPECT_EQ(sheet_.GetWorkBlock().bytes, work.bytes) << type;
    EXPECT_EQ(sheet_.GetRadarBlock().bytes, radar.bytes) << type;
    EXPECT_EQ(journal_, before) << type;
    EXPECT_EQ(sheet_.GetActivePage(), &radar_) << type;
  }
}

TEST_F(SheetTest, AFullReadEndsOnTheRadarPageHavingPassedBaseAndAdvanced) {
  const auto bytes = Numbered<82>(0);
  sheet_.SetConfigBlock(bytes.data(), 22, 1);
  sheet_.SetConfigBlock(bytes.data(), 82, 2);
  sheet_.SetConfigBlock(bytes.data(), 10, 3);
  EXPECT_EQ(journal_,
            (Journal{"create CSetupPage", "init CSetupPage", "fill CSetupPage (active)",
                     "create CAdvancedPage", "init CAdvancedPage", "fill CAdvancedPage (active)",
                     "create CRadarPage", "init CRadarPage", "fill CRadarPage (active)"}));
  EXPECT_EQ(sheet_.GetActivePage(), &radar_);
  // No block type leads to this page, so a full read leaves it unbuilt.
  EXPECT_FALSE(communication_.IsCreated());
}

TEST_F(SheetTest, AShorterLengthNeverReadsPastItAndLeavesTheRestZero) {
  const auto full = Numbered<10>(1);
  sheet_.SetConfigBlock(full.data(), 10, 3);
  // The array really has just four bytes, so the sheet must go by the length it is given and not
  // by the size of the block. The bytes 5 to 10 of the first store become zero instead of staying
  // behind.
  const std::uint8_t shorter[4] = {9, 9, 9, 9};
  sheet_.SetConfigBlock(shorter, 4, 3);
  const std::array<std::uint8_t, 10> expected{9, 9, 9, 9, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(sheet_.GetRadarBlock().bytes, expected);
}

TEST_F(SheetTest, PagesAreBuiltWhenFirstShown) {
  sheet_.show();
  EXPECT_EQ(journal_, (Journal{"create CSetupPage", "init CSetupPage"}));
  sheet_.setCurrentWidget(&communication_);  // as a click on its tab does
  EXPECT_EQ(journal_, (Journal{"create CSetupPage", "init CSetupPage", "create CCommunication",
                               "init CCommunication"}));
  sheet_.setCurrentWidget(&base_);
  sheet_.setCurrentWidget(&communication_);
  // Two entries for each of the two pages shown. There is no fill, since no block has been stored.
  EXPECT_EQ(journal_.size(), 4u) << "a page is built once";
  EXPECT_FALSE(radar_.IsCreated());
  EXPECT_FALSE(advanced_.IsCreated());
}

TEST_F(SheetTest, ShowLinkErrorShowsTheCodeInHexWithTheApplicationsTitle) {
  // The code is printed in upper-case hex without padding: 70 is 4 * 16 + 6 and gives 0X46, while
  // 1 gives 0X1.
  const std::pair<LinkResult, const char*> cases[] = {
      {70, "Error 0X46"}, {1, "Error 0X1"}, {66, "Error 0X42"}, {69, "Error 0X45"}};
  for (const auto& [code, text] : cases) {
    // Keeps the count at one and index 0 on the message of the current code.
    messages_.messages.clear();
    sheet_.ShowLinkError(code);
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, text);
    EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
    EXPECT_EQ(messages_.messages[0].owner, &sheet_);
  }
}

}  // namespace
}  // namespace kestro
