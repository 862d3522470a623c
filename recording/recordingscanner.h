#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "avirecordingreader.h"
#include "folderwalk.h"
#include "recordinginfo.h"
#include "scannedtelemetry.h"
#include "telemetryfile.h"

namespace tavrel {

// A file a folder walk met, as the scan hands it back.
struct ScannedFile {
    std::string relativeFolder;
    std::string name;
    bool examined = false;  // its name follows the camera's rules, so it was read
    int readResult = -1;    // ReadRecording's: 0 for a usable recording
    RecordingInfo info;
    mode_t mode = 0;  // valid when the file could be opened
    bool isLink = false;
    // The telemetry of a usable recording, when the scan was asked for it.
    std::shared_ptr<const ScannedTelemetry> telemetry;
};

// Reads the files a folder walk meets on a few reading threads and hands
// them back on the walk's thread, in the order the walk met them, so that
// the catalog, its order and its counter come out as a one-at-a-time scan's.
// A card just inserted answers each read after a round trip to the card; the
// reading threads keep several of them under way at once.
//
// Each reading thread makes one open, one status call, the reads (two for a
// camera's recording) and one close per file. Handing files over costs no
// system call while the threads have work and the walk is not waiting: the
// walk waits for a run of files rather than for each one, and wakes idle
// threads for a run of new files.
class RecordingScanner {
public:
    using Delivery = std::function<void(ScannedFile&)>;

    // Reading threads: a disk or a card behind a queueing reader answers
    // many reads at once, and the threads mostly wait for theirs, so more
    // threads than cores pay off; each holds a read window of its own.
    static constexpr int kDefaultReaders = 16;

    // `readers` 0 reads every file on the calling thread as it is added.
    // With `keep`, each usable recording comes with its telemetry, read
    // while the file is open for the scan and worked on by the reading
    // thread, where it costs no time of the walk's: a cold card keeps the
    // reading threads waiting for the card most of the time.
    RecordingScanner(int readers, Delivery deliver, TelemetryToKeep keep = TelemetryToKeep::None);
    ~RecordingScanner();
    RecordingScanner(const RecordingScanner&) = delete;
    RecordingScanner& operator=(const RecordingScanner&) = delete;

    // The walk's next file: examined when its name follows the rules. Files
    // added earlier that are done by now are delivered first.
    void Add(const FolderEntry& entry);
    // Delivers every file still pending and ends the reading threads.
    void Finish();

private:
    struct Slot {
        ScannedFile file;
        std::string path;
        std::atomic<bool> done = true;
    };

    void Examine(Slot& slot, AviRecordingReader& reader) const;
    void ReaderLoop();
    bool TakeJob(std::size_t& sequence);
    // Whether the files from `begin` up to `end` are all done.
    bool AllDone(std::size_t begin, std::size_t end) const;
    // Wakes idle reading threads for the files waiting to be read: for a run
    // of files per idle thread, or for any with `anyWaiting`.
    void WakeReaders(bool anyWaiting);
    void StartReaderIfUseful();
    void WakeAll(std::condition_variable& signal);
    // Delivers the done files at the head, without waiting.
    void DeliverDone();
    // Waits until the oldest `count` pending files are done.
    void WaitForOldest(std::size_t count);
    void StopReaders();
    Slot& SlotAt(std::size_t sequence) { return m_slots[sequence % m_size]; }
    const Slot& SlotAt(std::size_t sequence) const { return m_slots[sequence % m_size]; }

    int m_maxReaders;
    Delivery m_deliver;
    TelemetryToKeep m_keep;
    AviRecordingReader m_ownReader;  // for files read on the walk's thread
    std::vector<std::thread> m_readers;

    // The files in flight, a ring by the sequence in which the walk added
    // them; and the ring of the jobs among them (the files to read), each
    // naming its file's sequence. Only the walk's thread adds and delivers.
    std::size_t m_size;
    std::unique_ptr<Slot[]> m_slots;
    std::unique_ptr<std::atomic<std::size_t>[]> m_jobs;
    std::size_t m_added = 0;
    std::size_t m_delivered = 0;
    std::atomic<std::size_t> m_jobsAdded = 0;
    std::atomic<std::size_t> m_jobsTaken = 0;

    // Sleeping: idle reading threads wait for jobs, the walk for the files
    // from m_waitFrom up to m_waitEnd (0: not waiting).
    std::mutex m_mutex;
    std::condition_variable m_jobsAddedSignal;
    std::condition_variable m_oldestDoneSignal;
    std::atomic<int> m_idleReaders = 0;
    std::atomic<std::size_t> m_waitFrom = 0;
    std::atomic<std::size_t> m_waitEnd = 0;
    std::atomic<bool> m_stopping = false;
};

}  // namespace tavrel
