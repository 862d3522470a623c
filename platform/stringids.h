#pragma once

#include <QtGlobal>

namespace tavrel {

// The entries of the program's string tables. The numbers are the tables'
// keys and never change; the code names them here and nowhere else.
enum class StringId : uint {
    AboutItem = 101,
    PlayerError = 102,
    StartupFailed = 103,
    SelectMedia = 104,
    MapPageName = 105,
    ChinaMapPageName = 106,
    Ok = 107,
    Cancel = 108,
    Apply = 109,
    ConfigCaption = 110,
    Disk = 111,
    FolderLabel = 112,
    FileLabel = 113,
    SelectLanguage = 114,
    SelectMap = 115,
    GroupColumn = 116,
    ResolutionColumn = 117,
    StartTimeColumn = 118,
    LengthColumn = 119,
    FileSizeColumn = 120,
    IdColumn = 121,
    FileNameColumn = 122,
    EndTimeColumn = 123,
    FolderColumn = 124,
    KmlSaved = 125,
    KmlFailed = 126,
    KmlCaption = 127,
    DeleteCaption = 128,
    DeleteQuestion = 129,
    SelectFolder = 130,
    WarningCaption = 131,
    FolderMissing = 132,
    EngineLoadFailed = 133,
    PlayPauseTip = 134,
    NothingTicked = 135,
    ListEmpty = 136,
    SmallWindowTip = 137,
    MediumWindowTip = 138,
    LargeWindowTip = 139,
    OverwriteCaption = 140,
    OverwriteQuestion = 141,
    RestoreWindowTip = 142,
    AutoPlayNextOffTip = 143,
    ConfirmSelection = 144,
    OkButton = 145,
    OpenTip = 179,
    SnapshotTip = 180,
    SaveAsTip = 181,
    DeleteTip = 182,
    ConfigurationTip = 183,
    SlowerTip = 184,
    StopTip = 185,
    FasterTip = 186,
    VolumeTip = 187,
    MuteTip = 188,
    AutoPlayNextTip = 189,
    RotateTip = 190,
    KmlTip = 191,
    MapTip = 192,
    GSensorTip = 193,
    UnlockTip = 194,
    CloseTip = 195,
    MaximiseTip = 196,
    MinimiseTip = 197,
    AboutTip = 198,
    SpeedUnitTip = 199,
    CopyFailed = 200,
    DeleteFailed = 201,
    UnlockFailed = 202,
    UnreadableFolders = 203,
    // What screen readers call the controls that have no tooltip text.
    PositionSliderName = 204,
    SpeedName = 205,
    HeadingName = 206,
    GpsFixName = 207,
    GpsFixYes = 208,
    GpsFixNo = 209,
    VideoName = 210,
    GSensorGraphName = 211,
    // The top bar's menu item that exports the current run as GPX.
    GpxExportItem = 212,
    // A snapshot the engine or the disk did not make.
    SnapshotFailed = 213,
    // Closing the window while a backup runs.
    StopBackupQuestion = 214,
    // After a backup in which every copy verified: delete the originals?
    DeleteBackedUpOffer = 215,
    // Recordings that offer left on the card after all.
    KeptWithoutBackup = 216,
    // Added to the delete question for ticked runs with a verified backup.
    BackedUpNote = 217,
    // The top bar's menu items that write a run, or a clip of it, as one
    // video; the clip's span; what came of it.
    JoinRunItem = 218,
    SaveClipItem = 219,
    ClipSecondsBefore = 220,
    ClipSecondsAfter = 221,
    VideoSaved = 222,
    VideoFailed = 223,
    // The top bar's menu: the current run's events and statistics, in a window of their own.
    EventsItem = 224,
    // The kinds of events marked in a run.
    BrakingEvent = 225,
    AccelerationEvent = 226,
    CorneringEvent = 227,
    ImpactEvent = 228,
    SuspectedImpactEvent = 229,
    LockedRecordingEvent = 230,
    // The event list's columns; its recordings are under FileNameColumn.
    EventTimeColumn = 231,
    EventKindColumn = 232,
    EventPeakColumn = 233,
    EventSpeedColumn = 234,
    EventConfidenceColumn = 235,
    // The run's statistics, each followed by its figure.
    RunDistance = 236,
    RunDriving = 237,
    RunStopped = 238,
    RunTopSpeed = 239,
    RunAverageSpeed = 240,
    RunMovingAverage = 241,
    RunEventCount = 242,
    // While the run is read, and when it holds no event.
    EventsBeingFound = 243,
    NoEvents = 244,
    // The top bar's menu: to 5 s before the next or previous event of the run.
    NextEventItem = 245,
    PreviousEventItem = 246,
    // The event list's choice of the vehicle whose thresholds find harsh events.
    EventPresetLabel = 247,
    CarPreset = 248,
    VanPreset = 249,
    TruckPreset = 250,
};

constexpr uint Number(StringId id) {
    return static_cast<uint>(id);
}

}  // namespace tavrel
