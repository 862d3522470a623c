#include "recordingscanner.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "recordingname.h"

namespace tavrel {

namespace {

// Files in flight per reading thread: enough that the threads rarely run
// out of work while the walk waits for the oldest of them, at a few hundred
// bytes a file.
constexpr std::size_t kFilesPerReader = 32;
// Idle reading threads are woken once this many files per idle thread wait
// to be read: a thread that sleeps and wakes costs system calls, and on a busy
// machine the threads run dry often, so a sleep must be paid for by a run of
// files. The walk wakes them at once when it waits for files itself.
constexpr std::size_t kFilesPerWake = 8;

}  // namespace

RecordingScanner::RecordingScanner(int readers, Delivery deliver, TelemetryToKeep keep)
    : m_maxReaders(std::max(readers, 0)),
      m_deliver(std::move(deliver)),
      m_keep(keep),
      m_size(std::max<std::size_t>(1, kFilesPerReader * m_maxReaders)),
      m_slots(new Slot[m_size]),
      m_jobs(new std::atomic<std::size_t>[m_size]) {}

RecordingScanner::~RecordingScanner() {
    StopReaders();
}

void RecordingScanner::Examine(Slot& slot, AviRecordingReader& reader) const {
    try {
        const bool withTelemetry = m_keep != TelemetryToKeep::None;
        TelemetryPayloads payloads;
        slot.file.readResult = reader.ReadRecording(slot.path, &slot.file.info, &slot.file.mode,
                                                    withTelemetry ? &payloads : nullptr);
        if (withTelemetry && slot.file.readResult == 0) {
            slot.file.telemetry =
                std::make_shared<const ScannedTelemetry>(slot.file.info, payloads, m_keep);
        }
    } catch (...) {
        slot.file.readResult = -1;  // no memory for the path: unusable, as a read error
    }
}

void RecordingScanner::Add(const FolderEntry& entry) {
    if (m_added - m_delivered == m_size) {
        DeliverDone();
        if (m_added - m_delivered == m_size) {
            // Waiting for a run of files rather than for the oldest alone
            // wakes the walk once for the run.
            WaitForOldest(m_size / 4 + 1);
            DeliverDone();
        }
    }

    // Delivered already: no reading thread touches it until it is a job.
    Slot& slot = SlotAt(m_added);
    slot.file.relativeFolder = entry.relativeFolder;
    slot.file.name = entry.name;
    slot.file.examined = FollowsRecordingNameRules(entry.name);
    slot.file.readResult = -1;
    slot.file.info = RecordingInfo{};
    slot.file.mode = 0;
    slot.file.isLink = entry.isLink;
    slot.file.telemetry.reset();
    slot.path.clear();
    if (slot.file.examined) {
        slot.path.append(entry.root).append(entry.relativeFolder).append(entry.name);
        if (m_readers.empty()) {
            StartReaderIfUseful();
        }
        if (m_readers.empty()) {
            // One at a time on this thread, by choice or for want of threads.
            Examine(slot, m_ownReader);
        } else {
            slot.done.store(false);
            const std::size_t job = m_jobsAdded.load();
            m_jobs[job % m_size].store(m_added, std::memory_order_relaxed);
            m_jobsAdded.store(job + 1);
            WakeReaders(false);
            StartReaderIfUseful();
        }
    }
    ++m_added;
    DeliverDone();
}

void RecordingScanner::Finish() {
    while (m_delivered < m_added) {
        WaitForOldest(m_size / 4 + 1);
        DeliverDone();
    }
    StopReaders();
}

void RecordingScanner::StopReaders() {
    m_stopping.store(true);
    WakeAll(m_jobsAddedSignal);
    for (std::thread& reader : m_readers) {
        reader.join();
    }
    m_readers.clear();
}

void RecordingScanner::StartReaderIfUseful() {
    if (static_cast<int>(m_readers.size()) >= m_maxReaders || m_idleReaders.load() > 0 ||
        (!m_readers.empty() && m_jobsTaken.load() == m_jobsAdded.load())) {
        return;  // the threads there keep up
    }
    try {
        m_readers.emplace_back(&RecordingScanner::ReaderLoop, this);
    } catch (const std::system_error&) {
        // The system refuses another thread: the ones there do the work, and
        // without any the walk reads for itself.
        m_maxReaders = static_cast<int>(m_readers.size());
    }
}

void RecordingScanner::WakeReaders(bool anyWaiting) {
    const int idle = m_idleReaders.load();
    if (idle == 0) {
        return;
    }
    const std::size_t waiting = m_jobsAdded.load() - m_jobsTaken.load();
    if (waiting == 0 || (!anyWaiting && waiting < kFilesPerWake * static_cast<std::size_t>(idle))) {
        return;
    }
    WakeAll(m_jobsAddedSignal);
}

void RecordingScanner::WakeAll(std::condition_variable& signal) {
    // A thread checks what it waits for and starts waiting under the lock:
    // once the lock has been taken after the change, it either saw the
    // change or waits, and is woken.
    m_mutex.lock();
    m_mutex.unlock();
    signal.notify_all();
}

bool RecordingScanner::TakeJob(std::size_t& sequence) {
    std::size_t taken = m_jobsTaken.load();
    while (taken < m_jobsAdded.load()) {
        // Read before the job is taken: its place in the ring is reused only
        // after that.
        const std::size_t candidate = m_jobs[taken % m_size].load(std::memory_order_relaxed);
        if (m_jobsTaken.compare_exchange_weak(taken, taken + 1)) {
            sequence = candidate;
            return true;
        }
    }
    return false;
}

bool RecordingScanner::AllDone(std::size_t begin, std::size_t end) const {
    for (std::size_t sequence = begin; sequence < end; ++sequence) {
        if (!SlotAt(sequence).done.load()) {
            return false;
        }
    }
    return true;
}

void RecordingScanner::ReaderLoop() {
    AviRecordingReader reader;
    while (!m_stopping.load()) {
        std::size_t sequence = 0;
        if (!TakeJob(sequence)) {
            std::unique_lock lock(m_mutex);
            m_idleReaders.fetch_add(1);
            while (!m_stopping.load() && m_jobsTaken.load() == m_jobsAdded.load()) {
                m_jobsAddedSignal.wait(lock);
            }
            m_idleReaders.fetch_sub(1);
            if (m_stopping.load()) {
                return;
            }
            continue;
        }
        Slot& slot = SlotAt(sequence);
        Examine(slot, reader);
        slot.done.store(true);
        // The walk waits for a run of files: the thread that completes the
        // run wakes it.
        const std::size_t end = m_waitEnd.load();
        if (end != 0 && sequence < end && AllDone(m_waitFrom.load(), end)) {
            WakeAll(m_oldestDoneSignal);
        }
    }
}

void RecordingScanner::DeliverDone() {
    // A done file below the last one added is no reading thread's any more.
    while (m_delivered < m_added && SlotAt(m_delivered).done.load()) {
        m_deliver(SlotAt(m_delivered).file);
        ++m_delivered;
    }
}

void RecordingScanner::WaitForOldest(std::size_t count) {
    const std::size_t end = std::min(m_delivered + count, m_added);
    if (AllDone(m_delivered, end)) {
        return;
    }
    WakeReaders(true);
    std::unique_lock lock(m_mutex);
    m_waitFrom.store(m_delivered);
    m_waitEnd.store(end);
    while (!AllDone(m_delivered, end)) {
        m_oldestDoneSignal.wait(lock);
    }
    m_waitEnd.store(0);
}

}  // namespace tavrel
