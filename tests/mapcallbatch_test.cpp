/*
 * Checks that MapCallBatch groups recorded calls, in order, into runs of consecutive calls to one
 * page function, each run paired with its count of points. Every point's coordinates go into one
 * flat list, rounded to six decimals, and taking the calls empties the batch.
 */
#include "mapcallbatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QJsonDocument>

namespace tavrel {
namespace {

std::string Text(const QJsonArray& calls) {
    return QJsonDocument(calls).toJson(QJsonDocument::Compact).toStdString();
}

TEST(MapCallBatchTest, CallsBecomeRunsOfOneFunctionInTheirOrderWithSixDecimals) {
    MapCallBatch batch;
    EXPECT_FALSE(batch.HasCalls());
    // Calls without points are not merged: these two give two separate runs of 0.
    batch.ClearRecordingTrack();
    batch.ClearRecordingTrack();
    batch.PlotPoint({25.0583333333, 121.5041666666});
    batch.PlotPoint({-25.5, -121.5});
    // At six decimals 199.9999995 becomes 200, as 25.0583333333 becomes 25.058333.
    batch.PlotDrivenPoint({0, 199.9999995});
    // Another path_plot after a different function starts a new run instead of joining the first.
    batch.PlotPoint({25.1, 121.1});
    batch.MoveMarker({25.5, 121.5});
    batch.MoveMarker({25.6, 121.6});
    batch.ClearDrivenPath();
    batch.ClearRunTracks();
    batch.BeginRunTrack();
    batch.PlotRunTrackPoint({1, 2});
    batch.EndRunTrack();
    const MapCalls calls = batch.TakeCalls();
    EXPECT_EQ(Text(calls.runs),
              R"([["path_delete",0],["path_delete",0],["path_plot",2],["pathdrived_plot",1],)"
              R"(["path_plot",1],["movpos",2],["pathdrived_delete",0],)"
              R"(["draw_file_path_clear_all",0],["draw_file_path_begin",0],)"
              R"(["draw_file_path_plot",1],["draw_file_path_end",0]])");
    EXPECT_EQ(calls.coordinates,
              (std::vector<double>{25.058333, 121.504167, -25.5, -121.5, 0, 200, 25.1, 121.1, 25.5,
                                   121.5, 25.6, 121.6, 1, 2}));
    EXPECT_FALSE(batch.HasCalls());
    EXPECT_EQ(Text(batch.TakeCalls().runs), "[]");
}

}  // namespace
}  // namespace tavrel
