// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "ScopedDecimalSeparator.h"
#include "arithmetic/EInvalidOp.h"
#include "arithmetic/EOverflow.h"
#include "map/MapState.h"
#include "map/TownTable.h"
#include "platform/Cp1251Literal.h"
#include "platform/EConvertError.h"

namespace marks {

// Found by argument-dependent lookup, so failures read as values.
void PrintTo(const TownView& view, std::ostream* out) {
    *out << '"' << view.valueText << "\" at (" << view.marker.left << ", " << view.marker.top
         << ") " << view.marker.width << " x " << view.marker.height << " colour " << view.colour;
}

namespace {

// The order must agree with TownTable, since these values index both the table and the state. The
// underlying type is std::size_t, so they serve as indices without a cast.
enum TownIndex : std::size_t { kNov, kMej, kOsi, kPro, kKis, kKal, kMal };

constexpr Cp1251Literal kNovName{u8"Новокузнецк"};
constexpr Cp1251Literal kKisName{u8"Киселёвск"};
constexpr Cp1251Literal kKalName{u8"Калтан"};
constexpr Cp1251Literal kMalName{u8"Малиновка"};

using Snapshot = std::array<TownView, TownTable::kSize>;

// Copies the views, so a snapshot stays as it was when the markers move afterwards.
Snapshot Take(const MapState& state) {
    Snapshot snapshot;
    for (std::size_t index = 0; index < TownTable::kSize; ++index) {
        snapshot[index] = state.town(index);
    }
    return snapshot;
}

// Behaves as the real window does: records what it would show, then the user
// closes it and the close runs ResetMarkers.
class ClosingWindow : public MapWindow {
  public:
    // Only a reference is kept, so the state must outlive the window.
    explicit ClosingWindow(MapState& state) : state_(state) {}

    void showModal() override {
        // The snapshot has to come before the reset, or it would record the corners already moved
        // to their rest positions.
        shown.push_back(Take(state_));
        ResetMarkers(state_);
    }

    // One entry per showing, in order; a run that fails before the window opens adds none.
    std::vector<Snapshot> shown;

  private:
    MapState& state_;
};

TownView Initial(Position corner) {
    return {"0", {corner.left, corner.top, 5, 5}, kClWhite};
}

// A marker of the given size centred on corner, as a row places it.
TownView Placed(std::string text, Position corner, std::int32_t size, std::int32_t offset,
                TColor colour) {
    return {std::move(text), {corner.left - offset, corner.top - offset, size, size}, colour};
}

Position Layout(std::size_t town) {
    return TownTable::town(town).layout;
}
Position Rest(std::size_t town) {
    return TownTable::town(town).rest;
}

// A test fills districts through Row and calls ShowMap, which updates the markers in state and
// opens the window. The window records the look and then closes, so ExpectShown tells what the
// user saw while state.town tells what was left after closing.
class MapViewTest : public testing::Test {
  protected:
    void Row(int row, std::string_view town, std::string_view average) {
        districts.SetCell(DistrictTable::kTownColumn, row, std::string(town));
        districts.SetCell(DistrictTable::kAverageColumn, row, std::string(average));
    }
    void ClearRows() {
        // Goes one row past the last district row, so it also clears a row written beyond the
        // table's range.
        for (int row = 1; row <= DistrictTable::kLastDistrictRow + 1; ++row) {
            Row(row, "", "");
        }
    }
    void ExpectShown(std::size_t showing, std::size_t town, const TownView& expected) {
        // The fatal check guards the index below, but it leaves only this helper; the calling test
        // goes on.
        ASSERT_LT(showing, window.shown.size());
        EXPECT_EQ(window.shown[showing][town], expected) << "town " << town;
    }

    // The averages are spelt with a comma, and the failure table relies on it to have "3.7"
    // rejected.
    ScopedDecimalSeparator comma{','};
    DistrictTable districts;
    MapState state;
    // Declared after state, which it refers to.
    ClosingWindow window{state};
};

TEST_F(MapViewTest, StartsWithEveryTownAtItsLayoutPosition) {
    EXPECT_FALSE(state.closedOnce());
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        EXPECT_EQ(state.town(town), Initial(Layout(town))) << "town " << town;
    }
}

TEST_F(MapViewTest, NoTownFoundShowsTheInitialLookAndClosingRestsTheMarkers) {
    Row(1, "Unknown", "3,7");
    // Kaltan's name without its first letter: a partial match must not count as the town.
    Row(2, kKalName.view().substr(1), "4");

    ShowMap(districts, state, window);

    ASSERT_EQ(window.shown.size(), 1u);
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        ExpectShown(0, town, Initial(Layout(town)));
        EXPECT_EQ(state.town(town), Initial(Rest(town))) << "town " << town;
    }
    EXPECT_TRUE(state.closedOnce());
}

TEST_F(MapViewTest, TypicalUseCentresKaltansCircleAndClosingRestsIt) {
    Row(1, kKalName, "3,7");

    ShowMap(districts, state, window);

    ASSERT_EQ(window.shown.size(), 1u);
    // Kaltan's layout corner is (318, 211). Half of 37 without the fraction is 18, which gives
    // (300, 193).
    ExpectShown(0, kKal, {"3,7", {300, 193, 37, 37}, 440});
    for (std::size_t town : {kNov, kMej, kOsi, kPro, kKis, kMal}) {
        ExpectShown(0, town, Initial(Layout(town)));
    }
    // Closing moves the corner only; size, colour and text stay.
    EXPECT_EQ(state.town(kKal), (TownView{"3,7", {318, 211, 37, 37}, 440}));
}

class EveryTownTest : public MapViewTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(EveryTownTest, IsCentredOnItsLayoutPositionFirstAndOnItsRestPositionLater) {
    const std::size_t town = GetParam();
    Row(1, TownTable::town(town).key, "2");

    ShowMap(districts, state, window);
    // The close at the end of the first run switches the markers to their rest positions, which is
    // what the second run must centre on.
    ShowMap(districts, state, window);

    ExpectShown(0, town, Placed("2", Layout(town), 20, 10, 355));
    ExpectShown(1, town, Placed("2", Rest(town), 20, 10, 355));
}

INSTANTIATE_TEST_SUITE_P(AllTowns, EveryTownTest, testing::Range<std::size_t>(0, 7));

// The layout corner is (294, 131) and the rest corner (294, 132), so 18 less gives 113 and then
// 114. The third showing proves that the step happens once and does not add up.
TEST_F(MapViewTest, NovokuznetskIsOnePixelLowerFromTheSecondShowingOn) {
    Row(1, kNovName, "3,7");

    ShowMap(districts, state, window);
    ShowMap(districts, state, window);
    ShowMap(districts, state, window);

    ExpectShown(0, kNov, {"3,7", {276, 113, 37, 37}, 440});
    ExpectShown(1, kNov, {"3,7", {276, 114, 37, 37}, 440});
    ExpectShown(2, kNov, {"3,7", {276, 114, 37, 37}, 440});
}

// Moving from wherever the marker stands would put it 18 + 5 pixels off.
TEST_F(MapViewTest, ALaterRowForTheSameTownReplacesTheEarlierOne) {
    Row(1, kKalName, "3,7");
    Row(2, kMalName, "4,5");
    Row(3, kKalName, "1,0");

    ShowMap(districts, state, window);

    ExpectShown(0, kKal, Placed("1,0", Layout(kKal), 10, 5, 310));
    ExpectShown(0, kMal, Placed("4,5", Layout(kMal), 45, 22, 485));
}

TEST_F(MapViewTest, ReadsRowsOneToHundredOnly) {
    Row(1, kNovName, "1");
    Row(100, kMalName, "2");
    // Row 101 holds a valid town and value, so only the limit on rows can keep Kaltan at its
    // initial look.
    Row(101, kKalName, "3");

    ShowMap(districts, state, window);

    ExpectShown(0, kNov, Placed("1", Layout(kNov), 10, 5, 310));
    ExpectShown(0, kMal, Placed("2", Layout(kMal), 20, 10, 355));
    ExpectShown(0, kKal, Initial(Layout(kKal)));
}

class ValueTextTest : public MapViewTest, public testing::WithParamInterface<const char*> {};

TEST_P(ValueTextTest, IsTheCellTextAsItStands) {
    Row(1, kKalName, GetParam());

    ShowMap(districts, state, window);

    ExpectShown(0, kKal, {GetParam(), {300, 193, 37, 37}, 440});
}

// These spellings read as the same number, so size and colour agree while the text keeps its
// blanks, sign and exponent.
INSTANTIATE_TEST_SUITE_P(SpellingsOfThreePointSeven, ValueTextTest,
                         testing::Values("3,7", "3,70", " 3,7 ", "+3,7", "37E-1", "0,37e1"));

TEST_F(MapViewTest, NegativeAverageMovesTheMarkerRightAndDown) {
    Row(1, kKalName, "-0,35");

    ShowMap(districts, state, window);

    // The size is cut towards zero from -3.5 to -3, and its half from -1.5 to -1. Subtracting -1
    // moves the corner from (318, 211) to (319, 212).
    ExpectShown(0, kKal, {"-0,35", {319, 212, -3, -3}, 260});
}

TEST_F(MapViewTest, LargeAverageMayLeaveThePicture) {
    Row(1, kKisName, "15,7");

    ShowMap(districts, state, window);

    // The size is 156 and not 157 because the double nearest 15.7 lies slightly below it. Half of
    // that is 78, which takes the corner from (218, 77) to (140, -1).
    ExpectShown(0, kKis, {"15,7", {140, -1, 156, 156}, 255});
}

struct Failure {
    const char* name;
    const char* text;
    std::type_index type;
    const char* message;
};

class ShowMapFailureTest : public MapViewTest, public testing::WithParamInterface<Failure> {};

// The failing row's text goes up first; its marker keeps its look, later rows
// are not read, and the window is not shown.
TEST_P(ShowMapFailureTest, StopsAtTheBadRow) {
    const Failure failure = GetParam();
    Row(1, kNovName, "2");
    Row(2, kKalName, failure.text);
    Row(3, kMalName, "4");

    try {
        ShowMap(districts, state, window);
        FAIL() << "no error";
    } catch (const Exception& error) {
        // typeid on the reference gives the type actually thrown, so a class derived from the
        // expected one would not pass.
        EXPECT_EQ(std::type_index(typeid(error)), failure.type);
        EXPECT_EQ(error.message(), failure.message);
    }

    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(state.closedOnce());
    EXPECT_EQ(state.town(kNov), Placed("2", Layout(kNov), 20, 10, 355));
    EXPECT_EQ(state.town(kKal), (TownView{failure.text, {318, 211, 5, 5}, kClWhite}));
    EXPECT_EQ(state.town(kMal), Initial(Layout(kMal)));
}

// 1E400 is well formed but exceeds double. 1E18 converts without trouble; it is the size, ten
// times as large, that passes 2^63, about 9.22E18.
INSTANTIATE_TEST_SUITE_P(
    Failures, ShowMapFailureTest,
    testing::Values(
        Failure{"Empty", "", typeid(EConvertError), "'' is not a valid floating point value"},
        Failure{"FullStop", "3.7", typeid(EConvertError),
                "'3.7' is not a valid floating point value"},
        Failure{"Word", "abc", typeid(EConvertError), "'abc' is not a valid floating point value"},
        Failure{"BeyondDouble", "1E400", typeid(EOverflow), "Floating point overflow"},
        Failure{"SizeBeyond2To63", "1E18", typeid(EInvalidOp), "Invalid floating point operation"},
        Failure{"NegativeSizeBeyond2To63", "-1E18", typeid(EInvalidOp),
                "Invalid floating point operation"}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(MapViewTest, AFailingRowKeepsTheLookOfAnEarlierRowForItsTown) {
    Row(1, kKalName, "3,7");
    Row(2, kKalName, "");

    EXPECT_THROW(ShowMap(districts, state, window), EConvertError);

    // The text already belongs to the failing second row, while corner, size and colour still come
    // from the first.
    EXPECT_EQ(state.town(kKal), (TownView{"", {300, 193, 37, 37}, 440}));
}

// A failed run leaves markers moved and the window unclosed; the next run
// must not move them any further.
TEST_F(MapViewTest, AGoodRunAfterAFailedOneCentresEveryMarker) {
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        // Town 0 goes to row 1, so the seven towns fill rows 1 to 7 and are placed before the bad
        // row 8 stops the run.
        Row(static_cast<int>(town) + 1, TownTable::town(town).key, "3,7");
    }
    Row(8, kKalName, "x");
    EXPECT_THROW(ShowMap(districts, state, window), EConvertError);

    Row(8, "", "");
    ShowMap(districts, state, window);
    Row(8, kKalName, "x");
    EXPECT_THROW(ShowMap(districts, state, window), EConvertError);
    Row(8, "", "");
    ShowMap(districts, state, window);

    ASSERT_EQ(window.shown.size(), 2u);
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        // The failed run never opened the window, so nothing was closed and the first good run
        // still centres on the layout positions. The second good run follows a close and uses the
        // rest positions, despite the failure in between.
        ExpectShown(0, town, Placed("3,7", Layout(town), 37, 18, 440));
        ExpectShown(1, town, Placed("3,7", Rest(town), 37, 18, 440));
    }
}

TEST_F(MapViewTest, ATownMissingFromALaterRunGoesBackToItsInitialLook) {
    Row(1, kKalName, "3,7");
    Row(2, kMalName, "2");
    ShowMap(districts, state, window);

    ClearRows();
    Row(1, kMalName, "4");
    ShowMap(districts, state, window);

    // The look from the first run does not carry over: text, size and colour are initial again,
    // but at the rest position, since the window has been closed once.
    ExpectShown(1, kKal, Initial(Rest(kKal)));
    ExpectShown(1, kMal, Placed("4", Rest(kMal), 40, 20, 455));
    EXPECT_EQ(state.town(kKal), Initial(Rest(kKal)));
}

TEST_F(MapViewTest, ResetMarkersMovesCornersOnly) {
    // The corners are arbitrary, as the reset must set the rest position whatever stood there
    // before. Kiselyovsk's negative size checks that no centring takes part.
    state.town(kNov) = {"5", {1, 2, 50, 50}, 255};
    state.town(kKis) = {"-1", {-7, -9, -10, -10}, 260};

    ResetMarkers(state);

    EXPECT_EQ(state.town(kNov), (TownView{"5", {294, 132, 50, 50}, 255}));
    EXPECT_EQ(state.town(kKis), (TownView{"-1", {218, 77, -10, -10}, 260}));
    EXPECT_EQ(state.town(kKal), Initial(Rest(kKal)));
    EXPECT_TRUE(state.closedOnce());
}

}  // namespace
}  // namespace marks
