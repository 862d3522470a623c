/*
 * Joins AVI recordings by copying their chunks. JoinRecordings builds a one-use Joiner whose Run
 * first calls Plan: it opens every part with AviPart, takes the first part's format as the run's,
 * refuses any later part that FirstMismatch finds different, and settles each part's frame range
 * and telemetry pieces, narrowing them to a span when one is asked for. Run then calls Write,
 * which streams the chosen chunks into an AviWriter on a PendingFile and hands the writer
 * WriteTelemetry as the first part's trailer; Commit runs only after Write returns. Every failure
 * is thrown as an exception and turned into a JoinResult at the top.
 */
#include "recordingjoiner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "avipart.h"
#include "aviwriter.h"
#include "byteorder.h"
#include "pendingfile.h"
#include "posixfile.h"
#include "telemetry.h"
#include "telemetryfile.h"

namespace tavrel {

namespace {

namespace fs = std::filesystem;

// Progress is reported at most once per 8 MiB (8 << 20 = 8,388,608 bytes) of chunk bytes read.
constexpr std::uint64_t kProgressBytes = 8 << 20;
// Telemetry payloads are copied through one buffer of this size, so each pread moves at most 1
// MiB.
constexpr std::size_t kTelemetryReadBytes = 1 << 20;
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

// A byte range of one part's telemetry payload.
struct PayloadPiece {
    // Offset 0 with size 0 means the part gives no payload; UsablePayload returns that for
    // anything unusable.
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// What is taken from one part.
struct PartPlan {
    std::string path;
    // Frame indexes are counted from the start of this part, not of the run.
    std::uint32_t firstFrame = 0;
    std::uint32_t endFrame = 0;  // one past the last video frame copied
    // True only when the part is copied from its first frame to its last; then every chunk of
    // every stream is taken without looking at its time.
    bool whole = true;
    PayloadPiece gps;
    PayloadPiece gsensor;
};

// The facts of the first part that the others must share, and that the
// output takes over.
struct RunFormat {
    std::string path;
    std::vector<std::uint8_t> mainHeader;
    std::vector<AviStreamFormat> streams;
    std::vector<std::uint8_t> dateText;
    // Index into streams of the video stream; FrameUs and all frame counting go by it.
    int videoStream = 0;
    // The low byte is the GPS records a second. For the G-sensor word, the low byte is samples a
    // second and the next byte the G range, as FirstMismatch prints them.
    std::uint32_t gpsRateWord = 0;
    std::uint32_t gsensorRateWord = 0;
};

// Renders the four bytes lowest first, the order in which they lie in the file. Any byte outside
// printable ASCII shows as '?', so the text is always four characters.
std::string FourCCText(std::uint32_t id) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((id >> shift) & 0xff);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

// A format block too short for the word gives 0, so two equally short blocks compare as equal.
std::uint32_t FormatWord(const AviStreamFormat& stream, std::size_t offset) {
    return stream.format.size() >= offset + 4 ? ReadLe32(stream.format.data() + offset) : 0;
}

// Width and height from a video stream's BITMAPINFOHEADER, read as signed so a negative height
// shows with its sign.
std::string PictureSize(const AviStreamFormat& stream) {
    return std::to_string(static_cast<std::int32_t>(FormatWord(stream, 4))) + "x" +
           std::to_string(static_cast<std::int32_t>(FormatWord(stream, 8)));
}

std::string FrameRate(const AviStreamFormat& stream) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f frames a second",
                  stream.Scale() != 0 ? static_cast<double>(stream.Rate()) / stream.Scale() : 0.0);
    return text;
}

// Format tag, channel count, sample rate and bits per sample, taken at the WAVEFORMATEX offsets 0,
// 2, 4 and 14.
std::string AudioFormat(const AviStreamFormat& stream) {
    const auto half = [&](std::size_t offset) {
        return stream.format.size() >= offset + 2 ? ReadLe16(stream.format.data() + offset) : 0;
    };
    return "format " + std::to_string(half(0)) + ", " + std::to_string(half(2)) + " channels, " +
           std::to_string(FormatWord(stream, 4)) + " Hz, " + std::to_string(half(14)) + " bits";
}

// The first way in which `part` differs from the run's first part in what
// one file must share; empty when it does not.
std::string FirstMismatch(const RunFormat& run, const AviPart& part) {
    const auto against = [](const std::string& what, const std::string& first,
                            const std::string& other) {
        return what + " " + other + " against " + first;
    };
    // The stream counts are compared first, because the loop below pairs streams by index.
    if (part.Streams().size() != run.streams.size()) {
        return against("streams", std::to_string(run.streams.size()),
                       std::to_string(part.Streams().size()));
    }
    for (std::size_t i = 0; i < run.streams.size(); ++i) {
        const AviStreamFormat& first = run.streams[i];
        const AviStreamFormat& other = part.Streams()[i];
        if (first.Type() != other.Type()) {
            return against("stream " + std::to_string(i) + " of kind", FourCCText(first.Type()),
                           FourCCText(other.Type()));
        }
        if (first.Type() == FourCC("vids")) {
            if (FormatWord(first, 16) != FormatWord(other, 16)) {
                return against("codec", FourCCText(FormatWord(first, 16)),
                               FourCCText(FormatWord(other, 16)));
            }
            if (PictureSize(first) != PictureSize(other)) {
                return against("picture size", PictureSize(first), PictureSize(other));
            }
            // Rates are compared by cross-multiplying in 64 bits, so 30000/1001 and 60000/2002
            // count as the same rate and no division is needed.
            if (std::uint64_t{first.Rate()} * other.Scale() !=
                std::uint64_t{other.Rate()} * first.Scale()) {
                return against("frame rate", FrameRate(first), FrameRate(other));
            }
        } else if (first.Type() == FourCC("auds")) {
            // Only the basic 16-byte wave format is compared; any extension bytes after it may
            // differ between parts.
            const std::size_t waveFormatBytes = 16;
            const auto head = [&](const AviStreamFormat& stream) {
                return std::vector<std::uint8_t>(
                    stream.format.begin(),
                    stream.format.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(waveFormatBytes, stream.format.size())));
            };
            if (head(first) != head(other) || first.Scale() != other.Scale() ||
                first.Rate() != other.Rate() || first.SampleSize() != other.SampleSize()) {
                return against("audio", AudioFormat(first), AudioFormat(other));
            }
        } else if (first.Handler() != other.Handler() || first.format != other.format) {
            return "stream " + std::to_string(i) + " in another format";
        }
    }
    // The whole rate word must be equal, though the message shows only its low byte.
    if (part.Info().gpsRateWord != run.gpsRateWord) {
        return against("GPS rate", std::to_string(run.gpsRateWord & 0xff),
                       std::to_string(part.Info().gpsRateWord & 0xff)) +
               " records a second";
    }
    if (part.Info().gsensorRateWord != run.gsensorRateWord) {
        const auto rate = [](std::uint32_t word) {
            return std::to_string(word & 0xff) + " samples a second at " +
                   std::to_string((word >> 8) & 0xff) + " G";
        };
        return against("G-sensor rate", rate(run.gsensorRateWord),
                       rate(part.Info().gsensorRateWord));
    }
    return {};
}

// Whole records of a telemetry payload, when the viewer would read it at
// all (inside the file and within the bound telemetry loading keeps).
PayloadPiece UsablePayload(std::uint64_t offset, std::uint32_t size, std::size_t recordSize,
                           std::uint64_t fileSize) {
    // An offset of 0 marks a part without this payload. A payload over the bound or running past
    // the end of the file is dropped whole.
    if (offset == 0 || size > kMaxTelemetryPayloadBytes || offset + size > fileSize) {
        return {};
    }
    // A trailing partial record is cut off: with 16-byte records, a size of 50 becomes 48.
    return {offset, size / recordSize * recordSize};
}

// The records of `payload` from `fromUs` to `toUs` of the part's playing
// time, at `perSecond` records a second.
PayloadPiece CutPayload(const PayloadPiece& payload, std::size_t recordSize, double perSecond,
                        std::uint64_t fromUs, std::uint64_t toUs) {
    const std::uint64_t count = payload.size / recordSize;
    // Converts a time to a record index, rounded down and clamped to the record count. At 10
    // records a second, 2,500,000 us gives record 25.
    const auto recordAt = [&](std::uint64_t us) {
        return std::min<std::uint64_t>(
            count, static_cast<std::uint64_t>(static_cast<double>(us) * perSecond / 1e6));
    };
    const std::uint64_t first = recordAt(fromUs);
    // The end is never before the first, so the size cannot wrap below zero.
    const std::uint64_t end = std::max(first, recordAt(toUs));
    return {payload.offset + first * recordSize, (end - first) * recordSize};
}

// The IDIT text moved on by `seconds`, in the camera's form; the text as
// it was when it is not in that form.
std::vector<std::uint8_t> DateTextPlus(const std::vector<std::uint8_t>& dateText,
                                       std::int64_t seconds) {
    // The text may carry its trailing NUL; sscanf stops there. The result always ends with one
    // NUL.
    const std::string text(dateText.begin(), dateText.end());
    std::tm fields{};
    if (seconds == 0 ||
        std::sscanf(text.c_str(), "%04d-%02d-%02d %02d:%02d:%02d", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6) {
        return dateText;
    }
    // Wall-clock arithmetic on the fields alone: no time zone takes part.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // timegm and gmtime_r both work in UTC, so the fields go round without any zone or
    // daylight-saving change. A time of 23:59:30 moved on by 45 seconds becomes 00:00:15 of the
    // next day.
    const std::time_t moved = ::timegm(&fields) + seconds;
    std::tm later{};
    ::gmtime_r(&moved, &later);
    char shifted[32];
    const std::size_t length = std::strftime(shifted, sizeof shifted, "%Y-%m-%d %H:%M:%S", &later);
    std::vector<std::uint8_t> result(shifted, shifted + length);
    result.push_back(0);
    return result;
}

// Used once per join. Plan fills m_run, m_plans and the byte totals, and Write relies on them; the
// request and callbacks are held by reference for the Joiner's lifetime.
class Joiner {
public:
    Joiner(const JoinRequest& request, const std::function<void(const JoinProgress&)>& progress,
           const std::atomic<bool>* stop)
        : m_request(request), m_progress(progress), m_stop(stop) {}

    JoinResult Run() {
        if (m_request.parts.empty()) {
            throw JoinError("no recordings to join");
        }
        std::error_code error;
        // symlink_status also catches a dangling link at that name. Any status other than
        // not_found, including one that could not be read, refuses the join.
        if (fs::symlink_status(m_request.output, error).type() != fs::file_type::not_found) {
            throw JoinError("will not write over " + m_request.output + ": it exists");
        }
        Plan();
        // Where unnamed files are not to be had (FAT), a join or copy killed
        // half-way left a hidden file behind.
        RemoveStalePendingFiles(FolderOf(m_request.output));
        // Commit is reached only when Write returned without throwing, which is what puts the file
        // under its name.
        PendingFile output;
        if (!output.Open(m_request.output)) {
            throw JoinError("cannot write " + m_request.output + ": " + std::strerror(errno));
        }
        AviWriter writer(output.Fd(), m_request.output,
                         {m_request.riffPartBytes, m_request.riffPartChunks});
        Write(writer);
        if (!output.Commit()) {
            throw JoinError("cannot write " + m_request.output + ": " + std::strerror(errno));
        }
        JoinResult result;
        result.ok = true;
        result.videoFrames = writer.VideoFrames();
        result.fileSize = writer.BytesWritten();
        return result;
    }

private:
    const AviStreamFormat& Video() const {
        return m_run.streams[static_cast<std::size_t>(m_run.videoStream)];
    }

    // Start time of a frame in microseconds. At rate 30 and scale 1, frame 45 starts at 1,500,000
    // us. Plan has already refused a rate of 0.
    std::uint64_t FrameUs(std::uint64_t frame) const {
        return frame * Video().Scale() * kMicrosecondsPerSecond / Video().Rate();
    }

    // Reads every part's headers, checks that they fit together and settles
    // what is taken from each, before anything is written.
    void Plan() {
        std::vector<std::uint32_t> frames;
        for (const std::string& path : m_request.parts) {
            const AviPart part(path);
            // The first part defines the run; each later part is only compared against it.
            if (m_plans.empty()) {
                m_run = {path,
                         part.MainHeader(),
                         part.Streams(),
                         part.DateText(),
                         part.VideoStream(),
                         part.Info().gpsRateWord,
                         part.Info().gsensorRateWord};
                // This is checked at once because FrameUs and PlanSpan divide by the rate and
                // scale.
                if (Video().Scale() == 0 || Video().Rate() == 0) {
                    throw JoinError("damaged recording " + path + ": no frame rate");
                }
            } else if (const std::string mismatch = FirstMismatch(m_run, part); !mismatch.empty()) {
                throw JoinError(path + " does not match " + m_run.path + ": " + mismatch);
            }
            PartPlan plan;
            plan.path = path;
            plan.endFrame = part.VideoFrames();
            plan.gps = UsablePayload(part.Info().gpsOffset, part.Info().gpsSize, GpsRecord::kSize,
                                     part.Info().fileSize);
            plan.gsensor = UsablePayload(part.Info().gsensorOffset, part.Info().gsensorSize,
                                         GSensorSample::kSize, part.Info().fileSize);
            // One entry per part in request order, even for parts that a span later drops;
            // PlanSpan indexes it with the original part index.
            m_gsensorPerMs.push_back(GSensorSamplesPerMs(
                part.Info().gsensorRateWord, part.Info().gsensorSize, part.Info().lengthMs));
            m_plans.push_back(plan);
        }
        // The span is applied only after every part is planned, because clamping it needs the
        // run's total frame count.
        if (m_request.span) {
            PlanSpan(*m_request.span);
        }
        for (const PartPlan& plan : m_plans) {
            m_gpsBytes += plan.gps.size;
            m_gsensorBytes += plan.gsensor.size;
        }
        // A payload beyond the bound would be left out when the joined file
        // is read; ten hours at the camera's highest rates stay well below.
        if (m_gpsBytes > kMaxTelemetryPayloadBytes || m_gsensorBytes > kMaxTelemetryPayloadBytes) {
            throw JoinError("the telemetry of so long a run does not fit in one recording");
        }
        for (const PartPlan& plan : m_plans) {
            std::error_code error;
            m_totalBytes += fs::file_size(plan.path, error);
        }
    }

    // Turns the span into frames of the whole run: from rounds down, to rounds up and is clamped
    // to the run. At rate 30 and scale 1, fromMs 1000 and toMs 2010 give frames 30 to 61.
    void PlanSpan(const RunSpan& span) {
        const std::uint64_t rate = Video().Rate();
        const std::uint64_t scaleMs = std::uint64_t{Video().Scale()} * 1000;
        std::uint64_t runFrames = 0;
        for (const PartPlan& plan : m_plans) {
            runFrames += plan.endFrame;
        }
        const std::uint64_t from = span.fromMs * rate / scaleMs;
        const std::uint64_t to = std::min(runFrames, (span.toMs * rate + scaleMs - 1) / scaleMs);
        if (span.toMs <= span.fromMs || from >= to) {
            throw JoinError("the span holds no frame of the run");
        }
        std::vector<PartPlan> kept;
        std::uint64_t partStart = 0;
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            PartPlan plan = m_plans[i];
            const std::uint64_t partEnd = partStart + plan.endFrame;
            // Only parts overlapping frames [from, to) are kept, with their frame ranges made
            // relative to the part.
            if (partEnd > from && partStart < to) {
                plan.firstFrame = static_cast<std::uint32_t>(std::max(from, partStart) - partStart);
                plan.endFrame = static_cast<std::uint32_t>(std::min(to, partEnd) - partStart);
                // Only the first kept part can start mid-part; every later kept part starts at its
                // frame 0.
                if (kept.empty()) {
                    // Other codecs than the camera's can only start on a key frame.
                    const AviPart part(plan.path);
                    while (plan.firstFrame > 0 && !part.IsKeyFrame(plan.firstFrame)) {
                        --plan.firstFrame;
                    }
                    // The date shift is the first kept frame's time within its part, in whole
                    // seconds rounded down.
                    m_dateShiftSeconds = static_cast<std::int64_t>(FrameUs(plan.firstFrame) /
                                                                   kMicrosecondsPerSecond);
                }
                // A part counts as whole only when the span takes it from its first frame to its
                // end.
                plan.whole = plan.firstFrame == 0 && partEnd <= to;
                const std::uint64_t fromUs = FrameUs(plan.firstFrame);
                const std::uint64_t toUs = FrameUs(plan.endFrame);
                plan.gps = CutPayload(plan.gps, GpsRecord::kSize,
                                      GpsRecordsPerSecond(m_run.gpsRateWord), fromUs, toUs);
                // Without a known G-sensor rate the part contributes no samples to a cut, since
                // their times are unknown. The rate per millisecond is scaled by 1000 to a rate
                // per second.
                plan.gsensor = m_gsensorPerMs[i]
                                   ? CutPayload(plan.gsensor, GSensorSample::kSize,
                                                *m_gsensorPerMs[i] * 1000, fromUs, toUs)
                                   : PayloadPiece{};
                kept.push_back(plan);
            }
            partStart = partEnd;
        }
        m_plans = std::move(kept);
    }

    void Write(AviWriter& writer) {
        // WriteTelemetry sizes its chunks from m_gpsBytes and m_gsensorBytes, which Plan has
        // already fixed, so it does not matter when the writer calls it.
        writer.SetFirstPartTrailer([&] { WriteTelemetry(writer); });
        writer.Begin(m_run.mainHeader, m_run.streams,
                     DateTextPlus(m_run.dateText, m_dateShiftSeconds));
        for (const PartPlan& plan : m_plans) {
            CopyPart(writer, plan);
        }
        writer.Finish();
        if (m_progress) {
            // A final report of the full total, even when the last step fell short of the 8 MiB
            // threshold.
            m_progress({m_totalBytes, m_totalBytes});
        }
    }

    void CopyPart(AviWriter& writer, const PartPlan& plan) {
        AviPart part(plan.path);
        // The part is read again from scratch and checked anew, since it may have changed after
        // Plan read it.
        if (!FirstMismatch(m_run, part).empty()) {
            throw JoinError(plan.path + " changed while it was joined");
        }
        const std::uint64_t fromUs = FrameUs(plan.firstFrame);
        const std::uint64_t toUs = FrameUs(plan.endFrame);
        // Per stream, the samples seen so far (one per chunk when the sample size is 0), counting
        // skipped chunks too, so each audio chunk's start time follows. At rate 8000, scale 1 and
        // sample size 2, a 1600-byte chunk adds 800 ticks, 100 ms.
        std::vector<std::uint64_t> ticks(m_run.streams.size(), 0);
        std::uint32_t frame = 0;
        AviChunk chunk;
        while (part.NextChunk(chunk)) {
            const AviStreamFormat& stream = m_run.streams[static_cast<std::size_t>(chunk.stream)];
            // In a part cut short, chunks of streams that are neither video nor timed audio are
            // left out.
            bool wanted = plan.whole;
            if (chunk.stream == m_run.videoStream) {
                wanted = frame >= plan.firstFrame && frame < plan.endFrame;
                ++frame;
            } else if (!plan.whole && stream.Type() == FourCC("auds") && stream.Rate() != 0) {
                // Sound goes with the frames it plays beside.
                const std::uint64_t startUs = static_cast<std::uint64_t>(
                    static_cast<long double>(ticks[static_cast<std::size_t>(chunk.stream)]) *
                    stream.Scale() * kMicrosecondsPerSecond / stream.Rate());
                wanted = startUs >= fromUs && startUs < toUs;
            }
            ticks[static_cast<std::size_t>(chunk.stream)] +=
                stream.SampleSize() != 0 ? chunk.size / stream.SampleSize() : 1;
            if (wanted) {
                writer.BeginChunk(chunk);
                // PayloadPiece sets got to the bytes it handed over, and the loop runs until the
                // chunk's payload is all copied.
                for (std::size_t got = 0, left = chunk.size; left != 0; left -= got) {
                    const std::uint8_t* bytes = part.PayloadPiece(left, got);
                    writer.AppendPayload(bytes, got);
                }
                writer.EndChunk();
            }
            // Progress counts the 8-byte chunk header plus the payload of every chunk read, copied
            // or not.
            Advance(8 + std::uint64_t{chunk.size});
        }
        // The part holds fewer video chunks than its header claims frames.
        if (frame < plan.endFrame) {
            throw JoinError("damaged recording " + plan.path + ": frames are missing");
        }
    }

    void WriteTelemetry(AviWriter& writer) {
        // Writes a 4-byte little-endian chunk at the top level; a rate word of 0 writes nothing.
        const auto word = [&](const char(&id)[5], std::uint32_t value) {
            if (value != 0) {
                std::uint8_t bytes[4];
                for (int i = 0; i < 4; ++i) {
                    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
                }
                writer.BeginTopLevelChunk(FourCC(id), 4);
                writer.AppendPayload(bytes, 4);
                writer.EndChunk();
            }
        };
        word("gpsa", m_run.gpsRateWord);
        word("gsea", m_run.gsensorRateWord);
        WritePayloads(writer, FourCC("gps0"), m_gpsBytes, &PartPlan::gps);
        WritePayloads(writer, FourCC("gsen"), m_gsensorBytes, &PartPlan::gsensor);
    }

    void WritePayloads(AviWriter& writer, std::uint32_t id, std::uint64_t size,
                       PayloadPiece PartPlan::*piece) {
        if (size == 0) {
            return;
        }
        // The chunk size was fixed in Plan, so the pieces read below must add up to exactly this
        // many bytes.
        writer.BeginTopLevelChunk(id, static_cast<std::uint32_t>(size));
        std::vector<std::uint8_t> buffer(kTelemetryReadBytes);
        for (const PartPlan& plan : m_plans) {
            const PayloadPiece& payload = plan.*piece;
            if (payload.size == 0) {
                continue;
            }
            // A failed open leaves a negative descriptor, which the loop below treats as a read
            // failure.
            FileDescriptor file(::open(plan.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            for (std::uint64_t done = 0; done < payload.size;) {
                const ssize_t got =
                    file.Get() < 0
                        ? -1
                        : ::pread(file.Get(), buffer.data(),
                                  std::min<std::uint64_t>(buffer.size(), payload.size - done),
                                  static_cast<off_t>(payload.offset + done));
                // A return of 0 means the file ended before the planned piece, so the part has
                // shrunk.
                if (got <= 0) {
                    if (got < 0 && errno == EINTR) {
                        continue;
                    }
                    throw JoinError("cannot read the telemetry of " + plan.path);
                }
                writer.AppendPayload(buffer.data(), static_cast<std::size_t>(got));
                done += static_cast<std::uint64_t>(got);
            }
        }
        writer.EndChunk();
    }

    void Advance(std::uint64_t bytes) {
        m_doneBytes += bytes;
        // Stop is checked once per chunk; the exception unwinds Run before Commit.
        if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) {
            throw JoinError("stopped");
        }
        if (m_progress && m_doneBytes - m_reportedBytes >= kProgressBytes) {
            m_reportedBytes = m_doneBytes;
            m_progress({m_doneBytes, m_totalBytes});
        }
    }

    const JoinRequest& m_request;
    // Held by reference; this is sound because the Joiner lives only within the JoinRecordings
    // call that owns the function.
    const std::function<void(const JoinProgress&)>& m_progress;
    const std::atomic<bool>* m_stop;
    RunFormat m_run;
    std::vector<PartPlan> m_plans;
    std::vector<std::optional<double>> m_gsensorPerMs;
    std::int64_t m_dateShiftSeconds = 0;
    std::uint64_t m_gpsBytes = 0;
    std::uint64_t m_gsensorBytes = 0;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_doneBytes = 0;
    std::uint64_t m_reportedBytes = 0;
};

}  // namespace

JoinResult JoinRecordings(const JoinRequest& request,
                          const std::function<void(const JoinProgress&)>& progress,
                          const std::atomic<bool>* stop) {
    // JoinError, bad_alloc and any other std::exception all become a result that is not ok with a
    // message; anything not derived from std::exception still propagates.
    try {
        return Joiner(request, progress, stop).Run();
    } catch (const JoinError& error) {
        return {false, error.what()};
    } catch (const std::bad_alloc&) {
        return {false, "out of memory"};
    } catch (const std::exception& error) {
        return {false, error.what()};
    }
}

}  // namespace tavrel
